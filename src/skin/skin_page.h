#pragma once
// A skin page: one drawn surface of a window, built from a skin file. It composes the look of
// its elements into the page bitmap, shows it on a surface on its parent window, turns pointer
// input into element states, hints and clicks, reports clicks through one element handler,
// drags and shapes its window, and offers every element operation by the element's name (exact,
// case-sensitive; the first element of a name; unknown names do nothing).
//
// Positions and sizes are page pixels. On a screen scaled up (a device pixel ratio above 1) a
// page holds its pictures at twice the size (the skin's double-size pictures, see
// LoadSkinPictureAt) and draws its captions at that size, so it shows crisp: the page bitmap
// and the sheets then have two pixels per page pixel each way and that device pixel ratio.

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_rect.h"
#include "skin/skin_surface.h"
#include "skin/tiled_sheet.h"

class QTimer;

namespace vt::skin {

class SkinPage;

// Called with the page and the clicked element; the element is null after a band selection.
using ElementHandler = std::function<void(SkinPage* page, SkinButton* element)>;

// The event posted (not sent) to a page's parent after a drag moved it.
class WindowMovedEvent : public QEvent {
  public:
    static QEvent::Type EventType();
    WindowMovedEvent() : QEvent(EventType()) {}
};

class SkinPage {
  public:
    ~SkinPage();
    SkinPage(const SkinPage&) = delete;
    SkinPage& operator=(const SkinPage&) = delete;

    // ---- Creation, presentation, window ----------------------------------------------------
    // Builds a page from skinsFolder + fileName onto `parent` at (left, top); null when the
    // file or its Normal sheet cannot be loaded. `surface` may be supplied by the owner (then
    // the page never frees it). maxWidth/maxHeight (0 = none) cut the loaded pictures.
    friend std::unique_ptr<SkinPage> CreateSkinPage(const QString& skinsFolder,
                                                    const QString& fileName, QWidget* parent,
                                                    SkinSurface* surface, ElementHandler handler,
                                                    int left, int top, int maxWidth, int maxHeight);

    // Moves `parent` to the rectangle (centred in it when asked, kept inside the screen's
    // available area) and shapes it from the window mask; returns whether a shape was set.
    bool PlaceWindow(int left, int top, int right, int bottom, bool centre, Colour keyColour);
    void SetPageFont(const QString& family, bool redraw);
    void Present(bool force = false);
    void RedrawByName(std::string_view name);
    void RedrawElement(SkinButton* element);
    void BringToFront();
    void ResetPointer() { PointerEvent(0, 0, false, false); }

    // The one entry for pointer input, (x, y) in page pixels; `down` is the left button's state
    // now (moves, releases, the hover poll).
    void PointerEvent(int x, int y, bool down, bool active);
    // The left button went down over the page just now. A click reported earlier does not
    // suppress this press, unless the page's own handler is still running (a press replayed
    // from a window the handler opened).
    void PointerPress(int x, int y, bool active);

    // ---- Lookup and dispatch ---------------------------------------------------------------
    SkinButton* FindElement(std::string_view name) const;
    // Reports the skin file as damaged (once a run, to the file notices) when an element of
    // `needed` is missing or does not lie wholly on the page, where nobody could see or click it.
    // True when all are there.
    bool CheckNeededElements(std::span<const std::string_view> needed) const;
    void FireElement(std::string_view name);
    bool IsElementHot(std::string_view name) const;
    bool AnyElementHot() const;

    // ---- Keyboard --------------------------------------------------------------------------
    // The page's surface takes the focus by Tab and by click. Tab and Shift+Tab visit the page's
    // controls (visible, enabled elements that are not labels, tints or level bars; one stop for
    // a radio group) in reading order, then the window's next widget. Space presses the focused
    // control (a check box toggles, a radio is chosen), Enter too where it is a button; arrows
    // choose in a radio group and step track bars and spin boxes, Home and End move a track bar
    // to its ends. The frame of the focused control shows once the keyboard moved the focus.
    bool KeyPress(int key, Qt::KeyboardModifiers modifiers);
    // Leaves an element out of the Tab order (a picture or an area that only shows something).
    void SetElementFocusable(std::string_view name, bool focusable);
    // Gives the page's surface the focus on `name` and shows its frame.
    void FocusElement(std::string_view name);
    SkinButton* FocusedElement() const { return focused_; }
    // Enter (unless a focused button takes it) and Escape anywhere in the page's window, when no
    // edit or control there uses them, click the first of `ok` and of `cancel` that the page has
    // (nothing while that one is hidden or disabled). Without any, the window keeps the key.
    void SetDialogKeys(std::span<const std::string_view> ok,
                       std::span<const std::string_view> cancel);

    // ---- Text, fonts, hints ----------------------------------------------------------------
    QString GetElementText(std::string_view name) const;
    void SetElementText(std::string_view name, const QString& text);
    void SetElementText(SkinButton* element, const QString& text);
    // One font for all four states; a colour of kNoColour keeps each state's colour; an empty
    // textRect keeps the text rectangle. style: FontStyle bits.
    void SetElementCaption(std::string_view name, const QString& text, int alignment, int size,
                           Colour colour, std::uint8_t style, bool inactive, bool multiLine,
                           bool fitHotArea, const Rect& textRect = {});
    void SetElementCaption(SkinButton* element, const QString& text, int alignment, int size,
                           Colour colour, std::uint8_t style, bool inactive, bool multiLine,
                           bool fitHotArea, const Rect& textRect = {});
    // The largest point size from `size` down to `smallest` at which `text` fits the element's
    // text rectangle, on one line or (multiLine) word-wrapped without breaking a word; 0 when
    // none does or there is no such element.
    int CaptionSizeToFit(std::string_view name, const QString& text, int alignment, int size,
                         std::uint8_t style, bool multiLine, int smallest) const;
    // Fonts for normal, over and down; the disabled state uses the normal font.
    void SetElementCaptionFonts(std::string_view name, const QString& text, int alignment,
                                const SkinFont& normal, const SkinFont& over, const SkinFont& down,
                                bool inactive, bool multiLine, bool fitHotArea,
                                const Rect& textRect = {});
    void SetElementCaptionFonts(SkinButton* element, const QString& text, int alignment,
                                const SkinFont& normal, const SkinFont& over, const SkinFont& down,
                                bool inactive, bool multiLine, bool fitHotArea,
                                const Rect& textRect = {});
    void SetElementTextColour(std::string_view name, Colour colour, bool redraw);
    void SetElementHint(std::string_view name, const QString& hintText, bool enabled,
                        bool useCaptionWhenEmpty);

    // ---- State -----------------------------------------------------------------------------
    void SetElementEnabled(std::string_view name, bool enabled);
    void SetElementEnabled(std::span<const std::string_view> names, bool enabled);
    void SetElementVisible(std::string_view name, bool visible);
    void SetElementVisible(std::span<const std::string_view> names, bool visible);
    void SetElementDrawHidden(std::string_view name, bool on);
    bool IsElementChecked(std::string_view name) const;
    void SetElementChecked(std::string_view name, bool checked);
    void SetElementChecked(std::span<const std::string_view> names, bool checked);

    // ---- Kinds -----------------------------------------------------------------------------
    // group < 0: independent check boxes; otherwise one radio group.
    void MakeToggleGroup(std::span<const std::string_view> names, int group);
    void MakeColourSwatch(std::string_view name, bool recolourWhite);
    void SetSwatchRainbow(std::string_view name, bool on);
    void MakeTint(std::string_view name, int alpha);
    void SetElementColour(std::string_view name, Colour colour, int alpha, bool present);
    void MakeSpinBox(std::string_view name, int minimum, int maximum, int value, bool showNumber,
                     const QString& text);
    void SetSpinValue(std::string_view name, int value, const QString& text);
    void MakeTrackBar(std::string_view name, int minimum, int maximum, int position, bool reversed,
                      bool thumbPicture, bool thumbSide, int fillLeft = 0, int fillTop = 0,
                      int fillRight = 0, int fillBottom = 0);
    void SetTrackPosition(std::string_view name, int position);
    void MakeLevelBar(std::string_view name, int minimum, int maximum, int value, int threshold,
                      bool showPercent, bool reversed);
    void SetLevelRange(std::string_view name, int minimum, int maximum, int value);
    void SetLevelValue(std::string_view name, int value);
    void LinkElements(std::string_view name, std::string_view extensionName, bool extensionVisible,
                      bool linkActive);

    // ---- Pictures --------------------------------------------------------------------------
    bool ReplaceElementPictures(std::string_view name, const QString& folder,
                                const QString& normalFile, const QString& overFile,
                                const QString& downFile, QString disableFile, bool samePosition);
    enum class Target { kPage, kNormal, kOver, kDown, kDisable, kHide };
    bool PaintPictureIntoElement(SkinButton* element, Target target, const QString& path,
                                 int sourceX, int sourceY);

    // ---- Members the owner reads or sets ---------------------------------------------------
    // Screen pixels per page pixel in the page's pictures: 1, or 2 on a scaled-up screen.
    int Scale() const { return scale_; }
    // The page's size in page pixels.
    QSize PageSize() const;
    // The colour the page shows at (x, y) in page pixels; 0 outside it.
    Colour PagePixel(int x, int y) const;
    // A copy of `rect` (page pixels) of the page bitmap, at the page's scale.
    QImage PagePicture(const QRect& rect) const;
    // The reference holds until events are next processed: a hidden page may then pack it.
    const QImage& PageBitmap() const { return Bitmap(); }
    // For painting into the page; the next Present shows the whole page.
    QImage& PaintPageBitmap();
    // Copies of the sheets (held as shared tiles) at the page's scale, with the Normal fallbacks
    // for Disable and Hide; null when absent.
    QImage Sheet(SheetId id) const { return AtScale(SheetFor(id).ToImage()); }
    QImage ColourMask() const { return AtScale(colourMask_.ToImage()); }
    const ArrowPicture& Arrow(int index) const { return arrows_[static_cast<std::size_t>(index)]; }
    const QFont& PageFont() const { return pageFont_; }
    SkinSurface* Surface() const { return surface_; }
    QWidget* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SkinButton>>& Elements() const { return elements_; }
    const QString& MaskPath() const { return maskPath_; }
    SkinButton* Captured() const { return captured_; }
    // Whether the page bitmap is held as tiles: a page whose surface is hidden packs it a
    // while after its last drawing and unpacks it on the next use.
    bool PageBitmapPacked() const { return !packedPage_.isNull(); }
    bool Dragging() const { return dragging_; }

    bool rubberBandMode = false;
    bool rubberBandEnabled = false;
    bool windowDrag = true;

  private:
    SkinPage() = default;
    bool Load(const QString& skinsFolder, const QString& fileName, int maxWidth, int maxHeight);
    const TiledSheet& SheetFor(SheetId id) const;
    // The Over, Down, Disable and Hide sheets are read on first use: many pages never draw from
    // some of them.
    const TiledSheet& LoadOnUse(TiledSheet& sheet, QString& path) const;
    TiledSheet* MutableSheet(Target target);
    QImage& Bitmap() const;  // the page bitmap, unpacked
    void SchedulePack() const;
    void Pack();
    void SetChecked(SkinButton* e, bool checked);
    // A rectangle in page pixels as pixels of the page bitmap and the sheets.
    Rect Dev(const Rect& rect) const { return rect.Scaled(scale_); }
    QImage LoadPicture(const QString& path) const;
    QImage AtScale(QImage image) const {
        image.setDevicePixelRatio(scale_);
        return image;
    }

    // Drawing (skin_page_draw.cpp).
    void DrawSheet(SkinButton& e, const TiledSheet& sheet);
    void DrawTrackBar(SkinButton& e);
    void DrawLevelBar(SkinButton& e);
    void DrawCaption(SkinButton& e, const SkinFont& font, const QString& text);
    void DrawLink(SkinButton& e);
    void ApplyTint(const SkinButton& e, const Rect& rect);
    QFont MakeFont(const SkinFont& font) const;
    void MarkDirty(const Rect& rect);
    void LayoutText(SkinButton& e, const QString& text);

    // Keyboard (skin_page_keys.cpp).
    bool Focusable(const SkinButton& e) const;
    // The Tab stops in reading order: rows from the top, left to right in a row.
    std::vector<SkinButton*> TabStops() const;
    bool TabStep(bool forward, bool entering);
    void SetFocused(SkinButton* e, bool shown);
    void ShowFocusMark();
    void Activate(SkinButton& e);
    bool ChooseInGroup(SkinButton& e, bool forward);
    bool StepTrack(SkinButton& e, int key);

    // Pointer (skin_page_pointer.cpp).
    // Input from the surface: press is a button press, the buttons' state is read here.
    void SurfacePointer(int x, int y, bool press);
    void DragStep(bool down, bool active);
    // A visible element that is disabled (a control, not a label) lies under (x, y): a press
    // there moves no window. Controls placed on elements leave their elements disabled, so
    // this holds for them too when they are disabled themselves.
    bool OnDisabledControl(int x, int y) const;
    void UpdateElements(int x, int y, bool down, bool active, bool& anyChanged);
    void HandleHint(SkinButton& e);
    void HandleClicks(int x, int y, bool down, bool active);
    void Report(SkinButton& e, bool down, bool active);
    void Dispatch(SkinButton* e);
    void StartHoverTimer();
    void HoverTick();
    Rect BandRect() const;
    void BandPreview();
    void BandFinal();
    void SetCursorHot(bool hot);

    TiledSheet normalSheet_, colourMask_;
    mutable TiledSheet overSheet_, downSheet_, disableSheet_, hideSheet_;
    mutable QString overPath_, downPath_, disablePath_, hidePath_;  // empty once read
    int maxWidth_ = 0;
    int maxHeight_ = 0;
    int scale_ = 1;
    mutable QImage pageBitmap_;  // null while packed
    mutable TiledSheet packedPage_;
    std::unique_ptr<QTimer> packTimer_;
    QFont pageFont_;
    QPointer<SkinSurface> surface_;
    bool ownsSurface_ = false;
    QPointer<QWidget> parent_;
    ElementHandler handler_;
    std::vector<std::unique_ptr<SkinButton>> elements_;
    std::array<ArrowPicture, 8> arrows_;
    QString maskPath_;
    std::string filePath_;
    std::unique_ptr<QTimer> hoverTimer_;
    SkinButton* captured_ = nullptr;
    QPoint dragStart_;
    bool dragging_ = false;
    bool dirty_ = false;
    bool wholeDirty_ = false;
    Rect dirtyRect_;
    // After a reported click, a press already under way (begun in a modal window the handler
    // opened and still held when it closed) is ignored until the button is seen up.
    bool suppressPress_ = false;
    int dispatching_ = 0;  // the page's handler is running (nesting count)
    // A press asked to activate the window, which is not active yet.
    bool activating_ = false;
    bool handCursor_ = false;
    SkinButton* focused_ = nullptr;
    bool focusShown_ = false;  // the keyboard moved the focus since the last press
    std::unique_ptr<QObject> dialogKeys_;
};

std::unique_ptr<SkinPage> CreateSkinPage(const QString& skinsFolder, const QString& fileName,
                                         QWidget* parent, SkinSurface* surface,
                                         ElementHandler handler, int left, int top,
                                         int maxWidth = 0, int maxHeight = 0);
std::unique_ptr<SkinPage> CreateSkinPage(const QString& skinsFolder, const QString& fileName,
                                         QWidget* parent, ElementHandler handler, int left, int top,
                                         int maxWidth = 0, int maxHeight = 0);

// Index of the first entry of `table` equal to `name`, or -1.
int IndexOfName(std::string_view name, std::span<const std::string_view> table);

// Whether an element handler of any page is running (also from messages pumped inside one).
bool IsDispatchingSkinEvent();

// The font family every new page starts with (the main window's interface font).
void SetDefaultPageFontFamily(const QString& family);

}  // namespace vt::skin
