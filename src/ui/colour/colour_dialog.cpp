/*
 * Runs a modal, frameless colour dialog on a skin page and edits a working copy of the caller's
 * settings. ChooseColour loads the user colours and hands control to RunSkinDialog, whose
 * callbacks let Build equip the page, send a first preview and pass clicks to SkinClick. The
 * colour panel, the preview timer and the play time edit report through callbacks of their own.
 * The page and its controls last for one run: result 1 writes the copy and the user colours back,
 * and another result previews the caller's unchanged settings.
 */
#include "ui/colour/colour_dialog.h"

#include <QGuiApplication>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "skin/center_edit.h"
#include "skin/skin_dialog.h"
#include "ui/colour/colour_dialog_names.h"
#include "ui/colour/colour_rows.h"
#include "ui/controls/colour_panel.h"
#include "ui/controls/control_placement.h"
#include "ui/lang/lang_text.h"

namespace vt {

using namespace colour_dialog;

namespace {

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kMuted = 0xC0C0C0;
// Red is the low byte: 2F red, E0 green, EE blue.
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
// Room the drawn radio marks take at the left of their elements.
constexpr int kMarkWidth = 30;

// Build gives each set of toggles its own number, so that the sets stay apart on the page.
enum Group { kPageGroup, kStandardGroup, kUserGroup, kDirectionGroup };

}  // namespace

ColourDialog::ColourDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // Fires once per start, and starting it again during the wait begins the delay anew, so a
    // quick series of starts leads to one preview.
    previewTimer_.setSingleShot(true);
    previewTimer_.setInterval(kPanelPreviewDelayMs);
    connect(&previewTimer_, &QTimer::timeout, this, [this] { SendPreview(); });
}

ColourDialog::~ColourDialog() = default;

int ColourDialog::ChooseColour(const QString& skinsFolder, const QString& skinFile,
                               ColourDialogSettings& settings,
                               const std::filesystem::path& colourFile, const QRect& over,
                               Preview preview) {
    preview_ = std::move(preview);
    skinsFolder_ = skinsFolder;
    // All edits go to this copy; the caller's settings stay as they are until the dialog ends with
    // 1.
    working_ = settings;
    userColours_.Load(colourFile);
    const int result = skin::RunSkinDialog(
        *this, skin_, skinsFolder, skinFile, over,
        [this](skin::SkinPage*, skin::SkinButton* element) { SkinClick(element); },
        [this](skin::SkinPage&) {
            // Build dereferences skin_, so this callback relies on RunSkinDialog having filled it.
            // The preview follows at once, so the caller shows the starting values before the
            // first click.
            Build();
            SendPreview();
            return true;
        });
    // A timeout still pending would otherwise send a preview of the working copy after the dialog
    // has ended.
    previewTimer_.stop();
    skin_.reset();
    // The panel and the edit were created on the surface of the page just dropped, so their
    // pointers must not outlive it.
    panel_ = nullptr;
    playTimeEdit_ = nullptr;
    if (result == 1) {
        // The file is written only here; after a cancel, changed user colours are discarded
        // because the next run loads the file again.
        userColours_.Save(colourFile);
        settings = working_;
    } else if (preview_) {
        // settings was not touched, so this takes back whatever the previews showed.
        preview_(settings);
    }
    // Drops the callback together with anything it captured from the caller.
    preview_ = nullptr;
    return result;
}

void ColourDialog::Build() {
    skin::SkinPage& page = *skin_;
    const auto bold = skin::kBold;
    // Selects the second pair of play time captions (297 and 299 instead of 296 and 298), but only
    // when the value can be edited.
    const bool frequency = working_.playTimeEditable && working_.playTimeIsFrequency;
    page.SetElementCaption("Caption Color Control", LangText(124), -1, 20, kAccent, bold, true,
                           false, false);
    page.SetElementCaption("Light Speed Caption", LangText(118), -1, 12, kWhite, bold, true, false,
                           false);
    page.SetElementCaption("Light Bright Caption", LangText(234), -1, 12, kWhite, bold, true, false,
                           false);
    page.SetElementCaption("Direction Caption", LangText(123), -1, 12, kWhite, bold, true, false,
                           false);
    page.SetElementCaption("Play Time Caption", LangText(frequency ? 297 : 296), -1, 12, kWhite,
                           bold, true, false, false);
    page.SetElementCaption("Play Time Caption1", LangText(frequency ? 299 : 298), -1, 11, kMuted,
                           bold, true, false, false);
    page.SetElementCaption("BUTTON_OK", LangText(80), 0, 10, kWhite, bold, false, false, false);
    page.SetElementCaption("BUTTON_CANCEL", LangText(82), 0, 10, kWhite, bold, false, false, false);
    const int pageRows[2] = {colour_rows::kStandardColours, colour_rows::kCustomColours};
    // The caption gets a narrower rectangle than its element: one starting at x 100 has its text
    // from 130, clear of the radio mark. A radio the page does not have is skipped.
    for (std::size_t i = 0; i < kPageRadios.size(); ++i) {
        if (const skin::SkinButton* e = page.FindElement(kPageRadios[i])) {
            skin::Rect text = e->main.rect;
            text.left += kMarkWidth;
            page.SetElementCaption(kPageRadios[i], LangText(pageRows[i]), -1, 11, kWhite, bold,
                                   false, false, false, text);
        }
    }
    page.SetElementCaption(kRgbText, QString(), 0, 10, kWhite, bold, true, false, false);

    page.MakeToggleGroup(kPageRadios, kPageGroup);
    page.MakeToggleGroup(kStandardCells, kStandardGroup);
    // Cell and colour share the index i, so kStandardColours needs an entry for each cell, in the
    // same order.
    for (std::size_t i = 0; i < kStandardCells.size(); ++i) {
        page.MakeColourSwatch(kStandardCells[i], false);
        page.SetElementColour(kStandardCells[i], kStandardColours[i], -1, false);
    }
    page.MakeToggleGroup(kUserCells, kUserGroup);
    // Unlike the standard cells, these get no colour here, since their colours come from the
    // user's file.
    for (std::string_view name : kUserCells) page.MakeColourSwatch(name, false);
    page.MakeColourSwatch(kCurrentColour, false);
    page.MakeToggleGroup(kDirections, kDirectionGroup);
    for (std::string_view name : kChannelBars)
        page.MakeTrackBar(name, 0, 255, 0, false, true, false);
    for (std::string_view name : kChannelCaptions) {
        page.MakeSpinBox(name, 0, 255, 0, true, QString());
        page.SetElementCaption(name, QStringLiteral("0"), 0, 9, kWhite, bold, false, false, false);
    }

    // The controls sit on the page's surface, in page pixels.
    QWidget* surface = page.Surface();
    const QString family = font().family();
    // The panel reports a picked colour through PanelColour and a single channel's new value
    // through PanelEdit. It must exist before the placements below, which ask it for its widgets.
    panel_ = new ColourPanelGroup(
        surface, [this](std::uint32_t colour) { PanelColour(colour); },
        [this](int channel, int value) { PanelEdit(channel, value); });
    controls::PlaceControlOnElement(&page, "color_select", panel_->Panel(), false, skin::kNoColour,
                                    skin::kNoColour, family);
    controls::PlaceControlOnElement(&page, "color_select_bar", panel_->TrackBar(), false,
                                    skin::kNoColour, skin::kNoColour, family);
    // The index is the channel number, so the order of kChannelEdits decides which edit lands on
    // which element.
    for (std::size_t c = 0; c < kChannelEdits.size(); ++c)
        controls::PlaceControlOnElement(&page, kChannelEdits[c], panel_->Edit(static_cast<int>(c)),
                                        false, kWhite, skin::kNoColour, family);

    // Range and value come from the working copy. A bar that is not enabled still shows its value.
    page.MakeTrackBar(kSpeedBar, working_.speedMin, working_.speedMax, working_.speed, true, true,
                      false);
    page.SetElementEnabled(kSpeedBar, working_.speedEnabled != 0);
    page.MakeTrackBar(kBrightBar, working_.brightMin, working_.brightMax, working_.bright, false,
                      true, false);
    page.SetElementEnabled(kBrightBar, working_.brightEnabled != 0);
    page.MakeSpinBox(kPlayTimeBox, working_.playTimeMin, working_.playTimeMax, working_.playTime,
                     false, QString());
    // A device without a play time (no range to choose from) does not show the row; a play
    // time the record does not offer would change nothing the device shows.
    const bool playTimeRow = working_.playTimeMax > working_.playTimeMin;
    if (!playTimeRow) page.SetElementVisible(kPlayTimeRow, false);
    page.SetElementEnabled(kPlayTimeBox, working_.playTimeEditable != 0);
    page.SetElementEnabled(kPlayTimeEdit, working_.playTimeEditable != 0);
    // Otherwise no edit is created, so code using playTimeEdit_ must allow for its absence.
    if (working_.playTimeEditable && playTimeRow) {
        playTimeEdit_ = new skin::CenterEdit(surface);
        playTimeEdit_->setMaxLength(5);
        // Accepts up to five digits and also empty text, so the field can be cleared while typing.
        // It does not check playTimeMin and playTimeMax: 99999 passes.
        playTimeEdit_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,5}")), playTimeEdit_));
        // textEdited is emitted for the user's typing but not for setText, so writing the field
        // from code does not come back as an edit.
        connect(playTimeEdit_, &QLineEdit::textEdited, this, [this] { PlayTimeEdited(); });
        controls::PlaceControlOnElement(&page, kPlayTimeEdit, playTimeEdit_, false, kWhite,
                                        skin::kNoColour, family);
    }

    if (working_.hasDirection && working_.directionVertical) {
        page.ReplaceElementPictures(kDirectionArea, skinsFolder_,
                                    QStringLiteral("colorEx_choice_UD_normal.bmp"),
                                    QStringLiteral("colorEx_choice_UD_over.bmp"),
                                    QStringLiteral("colorEx_choice_UD_down.bmp"), QString(), false);
    }
    // Without a direction the toggles and their area stay on the page but are disabled.
    if (!working_.hasDirection) {
        page.SetElementEnabled(kDirections, false);
        page.SetElementEnabled(kDirectionArea, false);
    }

    // The special colour sits in the last visible user cell. Otherwise the working colour is
    // looked up among the user colours, and a negative result means that no cell holds it.
    const bool special = working_.hasSpecialCell && working_.specialChosen;
    userCell_ = special ? UserColours::kVisible - 1
                        : userColours_.Find(static_cast<std::uint32_t>(working_.colour),
                                            working_.hasSpecialCell != 0);
    // Needs a user cell that matches the colour; the special cell does not count.
    page.SetElementEnabled(kAppend, userCell_ >= 0 && !special);
    // Comes last, when the controls exist and userCell_ is known.
    Refresh(true);
}

}  // namespace vt
