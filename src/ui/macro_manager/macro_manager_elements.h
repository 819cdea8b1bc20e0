#pragma once
// The element names of the macro manager's skins and the language rows of their captions.

#include <QPoint>
#include <array>
#include <string_view>
#include <utility>

namespace vt {

inline constexpr std::string_view kNameEditElement = "Edit_Macro_Name";
inline constexpr std::string_view kMacroListElement = "BUTTON_List_MacroName";
inline constexpr std::string_view kRepeatEditElement = "Edit_Times";
inline constexpr std::string_view kFixedDelayElement = "Edit_Fixed_Delay";
inline constexpr std::string_view kInsertDelayElement = "Edit_Insert_Delay";
inline constexpr std::string_view kInsertHolderElement = "Page Insert Option";
inline constexpr std::string_view kInsertCaption = "Caption Insert Option";
inline constexpr std::string_view kInsertToggle = "Macro_Item_Insert";
inline constexpr std::string_view kInsertModeSelect = "Insert Mode Select";
inline constexpr std::string_view kStartRecord = "BUTTON_Start_Record";
inline constexpr std::string_view kMacroSelect = "Macro_Select";

inline constexpr const char* kRepeatFrame = "Macro_RepeatEdit.bmp";
inline constexpr const char* kDelayFrame = "Macro_DelayEdit.bmp";

// The arrow part at the right of a dropdown element, which its text keeps clear of.
inline constexpr int kDropdownArrowWidth = 26;

// Where the insert-delay page lies on the insert page (below the mode choice, above OK).
inline constexpr QPoint kInsertDelayOffset{8, 42};

// Record delays / ignore them / fixed delay: recordFlags bits 0 and 1 = 01, 00, 11.
inline constexpr std::array<std::string_view, 3> kDelayRadios = {
    "BUTTON_Delay_ON", "BUTTON_Delay_OFF", "BUTTON_Delay_ON_FIXED"};
inline constexpr std::array<std::string_view, 2> kRecordRadios = {"Record Before", "Record After"};
// In PlaybackMode order.
inline constexpr std::array<std::string_view, 3> kLoopRadios = {
    "BUTTON_LoopTimes", "BUTTON_LoopTimes_Until_Press", "BUTTON_LoopTimes_Until_Release"};

// Disabled while recording or while the insert page is shown (Delete and Export also without a
// macro to work on).
inline constexpr std::array<std::string_view, 9> kIdleElements = {
    "BUTTON_EXIT",  "Macro_Select",    "BUTTON_OK",        "BUTTON_CANCEL",        "Record Before",
    "Record After", "BUTTON_Delay_ON", "BUTTON_Delay_OFF", "BUTTON_Delay_ON_FIXED"};

using Caption = std::pair<std::string_view, int>;
// The heads of the main page's sections.
inline constexpr std::array<Caption, 4> kHeadCaptions = {{
    {"Caption Macro Select", 214},
    {"Caption Macro Name", 213},
    {"Caption Delay Time", 216},
    {"Caption Record Mode", 212},
}};
// The delay radio group's labels, on the main page and the insert page.
inline constexpr std::array<Caption, 3> kDelayCaptions = {{
    {"Caption Delay On", 217},
    {"Caption Delay Off", 219},
    {"Caption Delay Fixed", 218},
}};
inline constexpr std::array<Caption, 2> kRecordCaptions = {{
    {"Caption Record Before", 157},
    {"Caption Record After", 158},
}};
// The playback radio group's labels.
inline constexpr std::array<Caption, 3> kPlaybackCaptions = {{
    {"Caption Edit Times", 215},
    {"Caption BUTTON_LoopTimes_Until_Press", 326},
    {"Caption BUTTON_LoopTimes_Until_Release", 327},
}};
inline constexpr std::array<Caption, 4> kListCaptions = {{
    {"Caption Key SeqEx NO", 208},
    {"Caption Key SeqEx Device", 209},
    {"Caption Key SeqEx Action", 210},
    {"Caption Key SeqEx Key", 211},
}};
inline constexpr std::array<Caption, 5> kButtonCaptions = {{
    {"BUTTON_OK", 80},
    {"BUTTON_CANCEL", 82},
    {"BUTTON_Start_Record", 206},
    {"BUTTON_ImportMacro", 181},
    {"BUTTON_ExportMacro", 182},
}};

// Event list popup commands (their captions' rows).
enum EventCommand {
    kCmdRecordBefore = 157,
    kCmdRecordAfter = 158,
    kCmdInsertDelay = 159,
    kCmdEditDelay = 161,
    kCmdDelete = 162,
};
// Mouse events of the popup: the command is kCmdMouseBase + button index * 3 + action.
inline constexpr int kCmdMouseBase = 1000;
inline constexpr std::array<std::uint8_t, 5> kPopupButtons = {0x01, 0x02, 0x04, 0x10, 0x08};

}  // namespace vt
