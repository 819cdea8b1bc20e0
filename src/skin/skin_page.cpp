/*
 * Builds a page from a skin file and keeps its bitmap, sheets and elements ready to show.
 * CreateSkinPage loads the file before it sets up timers and surface, so a failed load has nothing
 * of theirs to undo. State sheets are read on first use, and methods that need the page bitmap ask
 * Bitmap() for it, because a hidden page packs it into tiles after a delay. Painting marks areas
 * dirty, and Present passes them to the surface and clears the marks.
 */
#include "skin/skin_page.h"

#include "platform/file_notice.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/ini_file.h"
#include "skin/picture_name.h"
#include "skin/skin_file.h"
#include "skin/skin_pixels.h"
#include "skin/skin_window_shape.h"

namespace vt::skin {

namespace {

// How long a hidden page keeps its bitmap unpacked after its last drawing.
constexpr int kPackDelayMs = 1000;

// glibc keeps large freed blocks inside its heap, resident, once its threshold for mapping
// them separately has grown; a packed page gives its bitmap back to the system.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

QString& DefaultFontFamily() {
    static QString family;
    return family;
}

QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

QEvent::Type WindowMovedEvent::EventType() {
    // Registered once, on the first call. Qt may hand out another number when the wanted one is
    // taken, so compare event types with this function and not with a constant.
    static const auto type =
        static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 200));
    return type;
}

void SetDefaultPageFontFamily(const QString& family) {
    // Reaches only pages created afterwards, as CreateSkinPage copies the family into the page's
    // own font.
    DefaultFontFamily() = family;
}

int IndexOfName(std::string_view name, std::span<const std::string_view> table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == name) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<SkinPage> CreateSkinPage(const QString& skinsFolder, const QString& fileName,
                                         QWidget* parent, ElementHandler handler, int left, int top,
                                         int maxWidth, int maxHeight) {
    return CreateSkinPage(skinsFolder, fileName, parent, nullptr, std::move(handler), left, top,
                          maxWidth, maxHeight);
}

std::unique_ptr<SkinPage> CreateSkinPage(const QString& skinsFolder, const QString& fileName,
                                         QWidget* parent, SkinSurface* surface,
                                         ElementHandler handler, int left, int top, int maxWidth,
                                         int maxHeight) {
    std::unique_ptr<SkinPage> page(new SkinPage);
    const qreal ratio = parent != nullptr ? parent->devicePixelRatioF() : qApp->devicePixelRatio();
    // Pictures come in whole scales only, so a ratio of 1.25 already gives scale 2. Load uses
    // scale_, so it must be set first.
    page->scale_ = ratio > 1.0 ? 2 : 1;
    if (!page->Load(skinsFolder, fileName, maxWidth, maxHeight)) return nullptr;
    page->parent_ = parent;
    page->handler_ = std::move(handler);
    page->pageFont_ = QFont(DefaultFontFamily().isEmpty() ? QGuiApplication::font().family()
                                                          : DefaultFontFamily());
    page->pageFont_.setPointSize(8);

    // The callbacks below keep this plain pointer. It stays valid when the unique_ptr is moved,
    // because the page itself does not move, and the destructor takes the handlers off the surface
    // again.
    SkinPage* const p = page.get();
    page->hoverTimer_ = std::make_unique<QTimer>();
    page->hoverTimer_->setInterval(100);
    QObject::connect(page->hoverTimer_.get(), &QTimer::timeout, [p] { p->HoverTick(); });
    page->packTimer_ = std::make_unique<QTimer>();
    page->packTimer_->setSingleShot(true);
    page->packTimer_->setInterval(kPackDelayMs);
    QObject::connect(page->packTimer_.get(), &QTimer::timeout, [p] { p->Pack(); });

    // A surface passed in remains its owner's; one made here is deleted with the page.
    page->ownsSurface_ = surface == nullptr;
    page->surface_ = surface != nullptr ? surface : new SkinSurface(parent);
    page->surface_->SetPointerHandler(
        [p](int x, int y, bool press) { p->SurfacePointer(x, y, press); });
    page->surface_->setCursor(Qt::ArrowCursor);
    page->surface_->setEnabled(true);
    page->surface_->ShowPage([p]() -> const QImage& { return p->Bitmap(); });
    page->surface_->SetHideHandler([p] { p->SchedulePack(); });
    page->surface_->SetKeyHandler(
        [p](int key, Qt::KeyboardModifiers modifiers) { return p->KeyPress(key, modifiers); });
    page->surface_->SetTabHandler(
        [p](bool forward, bool entering) { return p->TabStep(forward, entering); });
    page->surface_->move(left, top);
    if (parent != nullptr) page->surface_->setVisible(true);
    page->SchedulePack();
    return page;
}

SkinPage::~SkinPage() {
    if (hoverTimer_) hoverTimer_->stop();
    if (surface_) {
        // The handlers point at this page, and a lent surface outlives it, so they are removed
        // before anything else happens to the surface.
        surface_->SetPointerHandler({});
        surface_->SetHideHandler({});
        surface_->SetKeyHandler({});
        surface_->SetTabHandler({});
        surface_->SetFocusMark({});
        if (ownsSurface_)
            delete surface_.data();
        else
            surface_->SetPicture(Bitmap());  // the owner's surface keeps the last picture
    }
}

bool SkinPage::Load(const QString& skinsFolder, const QString& fileName, int maxWidth,
                    int maxHeight) {
    const std::string filePath = JoinSkinPath(skinsFolder.toStdString(), fileName.toStdString());
    IniFile ini;
    if (!QFileInfo(FromStd(filePath)).isFile() || !ini.Load(filePath)) return false;
    filePath_ = filePath;
    const SkinFileDescription d = DescribeSkinFile(ini);
    const std::string folder = FolderOf(filePath);
    // Must be set before the first picture is read, since LoadPicture takes its limits from these
    // members.
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
    const auto load = [&](const std::string& name) {
        return name.empty() ? QImage() : LoadPicture(FromStd(JoinSkinPath(folder, name)));
    };
    // The page bitmap starts as the Normal sheet; the sheets themselves are kept as tiles.
    pageBitmap_ = load(d.normal);
    // Normal is the one sheet a page cannot do without; it also sets the page size.
    if (pageBitmap_.isNull()) return false;
    normalSheet_ = TiledSheet(pageBitmap_);
    if (!d.mask.empty()) maskPath_ = FromStd(JoinSkinPath(folder, d.mask));
    // The other state sheets are read when first drawn from: many pages never show some.
    overSheet_ = downSheet_ = disableSheet_ = hideSheet_ = TiledSheet();
    const auto pathOf = [&](const std::string& name) {
        return name.empty() ? QString() : FromStd(JoinSkinPath(folder, name));
    };
    // A path that is not empty means that its sheet is still to be read; LoadOnUse clears it.
    overPath_ = pathOf(d.over);
    downPath_ = pathOf(d.down);
    disablePath_ = pathOf(d.disable);
    hidePath_ = pathOf(d.hide);
    colourMask_ = TiledSheet(load(d.colourMask));
    for (int i = 0; i < 8; ++i)
        arrows_[i] = LoadArrowPicture(skinsFolder, i, maxWidth, maxHeight, scale_);
    elements_.reserve(d.elements.size());
    for (const ElementSpec& element : d.elements) {
        // Elements are held by pointer because heldRegion points into the element itself and
        // FindElement hands out addresses, so they must not move.
        auto e = std::make_unique<SkinButton>(element.name, element.rect);
        e->textRect = element.textRect;
        e->leftSlant = element.leftSlant;
        e->rightSlant = element.rightSlant;
        e->once = element.once;
        // The colours are guessed from the Normal sheet's pixel at the element's centre, and the
        // text takes the inverse: a background of 0x102030 gives text 0xEFDFCF.
        e->backgroundColour =
            normalSheet_.Pixel(element.rect.CentreX() * scale_, element.rect.CentreY() * scale_);
        e->textColour = e->backgroundColour ^ 0xFFFFFFu;
        for (SkinFont& f : e->fonts) f.colour = e->textColour;
        elements_.push_back(std::move(e));
    }
    return true;
}

const TiledSheet& SkinPage::LoadOnUse(TiledSheet& sheet, QString& path) const {
    if (!path.isEmpty()) {
        sheet = TiledSheet(LoadPicture(path));
        // Cleared even when the picture could not be read, so a missing file is tried once and the
        // sheet then stays null.
        path.clear();
    }
    return sheet;
}

const TiledSheet& SkinPage::SheetFor(SheetId id) const {
    switch (id) {
        case SheetId::kOver:
            return LoadOnUse(overSheet_, overPath_);
        case SheetId::kDown:
            return LoadOnUse(downSheet_, downPath_);
        // Disable and Hide fall back to the Normal sheet. Over and Down have no fallback here and
        // come back null when their picture is missing.
        case SheetId::kDisable: {
            const TiledSheet& disable = LoadOnUse(disableSheet_, disablePath_);
            return disable.isNull() ? normalSheet_ : disable;
        }
        case SheetId::kHide: {
            const TiledSheet& hide = LoadOnUse(hideSheet_, hidePath_);
            return hide.isNull() ? normalSheet_ : hide;
        }
        case SheetId::kNormal:
            break;
    }
    return normalSheet_;
}

TiledSheet* SkinPage::MutableSheet(Target target) {
    switch (target) {
        case Target::kPage:  // the page bitmap is no sheet
            return nullptr;
        case Target::kNormal:
            return &normalSheet_;
        // The sheet is read before it is handed out for painting; otherwise a later LoadOnUse
        // would replace what was painted with the file's picture.
        case Target::kOver:
            LoadOnUse(overSheet_, overPath_);
            return &overSheet_;
        case Target::kDown:
            LoadOnUse(downSheet_, downPath_);
            return &downSheet_;
        case Target::kDisable:
            LoadOnUse(disableSheet_, disablePath_);
            return &disableSheet_;
        case Target::kHide:
            LoadOnUse(hideSheet_, hidePath_);
            return &hideSheet_;
    }
    return nullptr;
}

QImage SkinPage::LoadPicture(const QString& path) const {
    return LoadSkinPictureAt(path, scale_, maxWidth_, maxHeight_);
}

QSize SkinPage::PageSize() const {
    // Sheets hold scale_ pixels per page unit. The size comes from the Normal sheet because the
    // page bitmap may be packed.
    return QSize(normalSheet_.width(), normalSheet_.height()) / scale_;
}

Colour SkinPage::PagePixel(int x, int y) const {
    if (x < 0 || y < 0) return 0;
    return PixelColour(Bitmap(), x * scale_, y * scale_);
}

QImage SkinPage::PagePicture(const QRect& rect) const {
    const QRect r(rect.topLeft() * scale_, rect.size() * scale_);
    return AtScale(Bitmap().copy(r));
}

QImage& SkinPage::PaintPageBitmap() {
    // What the caller will paint is not known here, so the next Present refreshes the whole
    // surface.
    dirty_ = wholeDirty_ = true;
    return Bitmap();
}

QImage& SkinPage::Bitmap() const {
    // Unpacks on demand. The returned reference should not be kept beyond the current piece of
    // work, because Pack later leaves a null image in its place.
    if (!packedPage_.isNull()) {
        pageBitmap_ = packedPage_.ToImage();
        pageBitmap_.setDevicePixelRatio(scale_);
        packedPage_ = TiledSheet();
    }
    SchedulePack();
    return pageBitmap_;
}

void SkinPage::SchedulePack() const {
    // A running timer is not restarted, so the delay counts from the access that started it. A
    // visible surface starts none.
    if (packTimer_ && !packTimer_->isActive() && (!surface_ || !surface_->isVisible()))
        packTimer_->start();
}

void SkinPage::Pack() {
    // The surface may have been shown again since the timer started, so visibility is tested once
    // more. Only RGB888 bitmaps are packed.
    if (!packedPage_.isNull() || pageBitmap_.isNull() ||
        pageBitmap_.format() != QImage::Format_RGB888 || (surface_ && surface_->isVisible()))
        return;
    packedPage_ = TiledSheet(pageBitmap_);
    // The bitmap must be let go before the trim, or its memory would still be in use.
    pageBitmap_ = QImage();
    ReturnFreedMemory();
}

bool SkinPage::PlaceWindow(int left, int top, int right, int bottom, bool centre,
                           Colour keyColour) {
    if (!parent_ || !surface_) return false;
    // An empty rectangle skips the move, and only the mask is applied.
    if (right > left && bottom > top) {
        const int w = surface_->width();
        const int h = surface_->height();
        int x = left;
        int y = top;
        if (centre) {
            x += (right - left - w) / 2;
            y += (bottom - top - h) / 2;
        }
        // Inside the part of the screen that windows may use (without panels and docks), on the
        // screen the rectangle's centre lies on; a window larger than that keeps its top left
        // corner (title, tabs) in view.
        const QScreen* screen =
            QGuiApplication::screenAt(QRect(left, top, right - left, bottom - top).center());
        if (screen == nullptr) screen = parent_->screen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
        const QPoint origin = area.isEmpty() ? QPoint(0, 0) : area.topLeft();
        if (!area.isEmpty()) {
            // QRect's right() is the last column inside, hence the + 1: an area 1920 wide from 0
            // and a window of 400 limit x to 1520. The std::max with the origin comes afterwards,
            // so the top left corner wins when the window is too large.
            x = std::min(x, area.right() + 1 - w);
            y = std::min(y, area.bottom() + 1 - h);
        }
        parent_->setGeometry(std::max(x, origin.x()), std::max(y, origin.y()), w, h);
    }
    const std::optional<QRegion> shape = WindowMaskRegion(maskPath_, keyColour);
    // The window has already been moved by now; false here means only that no mask was set.
    if (!shape) return false;
    parent_->setMask(*shape);
    return true;
}

void SkinPage::SetPageFont(const QString& family, bool redraw) {
    if (family.isEmpty() || family == pageFont_.family()) return;
    pageFont_.setFamily(family);
    // Without a redraw, captions already drawn keep the old font until their elements are drawn
    // again.
    if (!redraw) return;
    for (const auto& e : elements_) RedrawElement(e.get());
    Present();
}

void SkinPage::MarkDirty(const Rect& rect) {
    if (rect.Empty()) return;
    // Later areas widen one bounding rectangle: columns 0 to 10 and 50 to 60 become 0 to 60. The
    // old rectangle counts only while something is dirty.
    if (!dirty_ || dirtyRect_.Empty()) {
        dirtyRect_ = rect;
    } else {
        dirtyRect_ = {std::min(dirtyRect_.left, rect.left), std::min(dirtyRect_.top, rect.top),
                      std::max(dirtyRect_.right, rect.right),
                      std::max(dirtyRect_.bottom, rect.bottom)};
    }
    dirty_ = true;
}

void SkinPage::Present(bool force) {
    if (!force && !dirty_) return;
    ShowFocusMark();
    if (surface_) {
        // wholeDirty_ overrides the collected rectangle, which does not cover painting done
        // through PaintPageBitmap.
        if (force || wholeDirty_)
            surface_->Refresh();
        else
            surface_->Refresh(dirtyRect_);
    }
    dirty_ = wholeDirty_ = false;
    dirtyRect_ = {};
}

void SkinPage::RedrawByName(std::string_view name) {
    if (name.empty()) {
        for (const auto& e : elements_) RedrawElement(e.get());
    } else {
        RedrawElement(FindElement(name));
    }
    Present(true);
}

void SkinPage::BringToFront() {
    if (surface_) surface_->raise();
}

SkinButton* SkinPage::FindElement(std::string_view name) const {
    // Names are compared exactly, and the first element in file order wins when two share a name.
    // The page keeps ownership.
    for (const auto& e : elements_)
        if (e->name == name) return e.get();
    return nullptr;
}

bool SkinPage::CheckNeededElements(std::span<const std::string_view> needed) const {
    const Rect page{0, 0, PageSize().width(), PageSize().height()};
    std::string missing, outside;
    for (const std::string_view name : needed) {
        const SkinButton* e = FindElement(name);
        const Rect r = e ? e->main.rect : Rect{};
        std::string& list = !e ? missing : outside;
        // An element wholly on the page needs no report. The others are collected so that one
        // message names them all, such as "it lacks A, B; C lie off the page".
        if (e && r.left >= page.left && r.top >= page.top && r.right <= page.right &&
            r.bottom <= page.bottom)
            continue;
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    if (missing.empty() && outside.empty()) return true;
    std::string what;
    if (!missing.empty()) what = "it lacks " + missing;
    if (!outside.empty()) what += (what.empty() ? "" : "; ") + outside + " lie off the page";
    ReportDamagedFile(filePath_, what);
    return false;
}

bool SkinPage::IsElementHot(std::string_view name) const {
    const SkinButton* e = FindElement(name);
    return e != nullptr && e->IsHot();
}

bool SkinPage::AnyElementHot() const {
    for (const auto& e : elements_)
        if (e->IsHot()) return true;
    return false;
}

void SkinPage::FireElement(std::string_view name) {
    SkinButton* e = FindElement(name);
    // Clicks the element from code, without a pointer event; an unknown name or a page without a
    // handler does nothing.
    if (handler_ && e != nullptr) Dispatch(e);
}

bool SkinPage::PaintPictureIntoElement(SkinButton* element, Target target, const QString& path,
                                       int sourceX, int sourceY) {
    if (element == nullptr) return false;
    TiledSheet* sheet = MutableSheet(target);
    // A null sheet is expected for the page bitmap, which is painted directly; for a state it
    // means there is no sheet to paint on.
    if (target != Target::kPage && (sheet == nullptr || sheet->isNull())) return false;
    if (target == Target::kPage) wholeDirty_ = dirty_ = true;
    const QImage picture = LoadSkinPictureAt(path, scale_);
    if (picture.isNull()) return false;
    const Rect hot = Dev(element->main.rect);
    const Rect source = Dev({sourceX, sourceY, sourceX + element->main.rect.Width(),
                             sourceY + element->main.rect.Height()});
    if (sheet != nullptr)
        sheet->Paint(hot.left, hot.top, picture, source);
    else
        CopyRectTo(Bitmap(), hot.left, hot.top, picture, source);
    return true;
}

bool SkinPage::ReplaceElementPictures(std::string_view name, const QString& folder,
                                      const QString& normalFile, const QString& overFile,
                                      const QString& downFile, QString disableFile,
                                      bool samePosition) {
    SkinButton* e = FindElement(name);
    if (e == nullptr) return false;
    // Without a picture of its own, the disabled state takes the normal one.
    if (disableFile.isEmpty()) disableFile = normalFile;
    struct Step {
        const QString& file;
        Target target;
        std::size_t slot;
    };
    const Step steps[] = {{normalFile, Target::kNormal, 0},
                          {disableFile, Target::kDisable, 3},
                          {overFile, Target::kOver, 1},
                          {downFile, Target::kDown, 2}};
    // With samePosition the picture is laid out like a whole sheet and is read at the element's
    // own place; otherwise it is read from its top left corner.
    const int sx = samePosition ? e->main.rect.left : 0;
    const int sy = samePosition ? e->main.rect.top : 0;
    bool painted = false;
    for (const Step& s : steps) {
        if (s.file.isEmpty()) continue;
        const std::string path = JoinSkinPath(folder.toStdString(), s.file.toStdString());
        // A path used last time for this state is skipped. It is recorded before the painting, so
        // a picture that failed is not tried again until another path has been given.
        if (path == e->lastPictures[s.slot]) continue;
        e->lastPictures[s.slot] = path;
        if (PaintPictureIntoElement(e, s.target, FromStd(path), sx, sy)) painted = true;
    }
    // A hidden element gets its new pictures in the sheets but is not redrawn now; the result is
    // still true.
    if (painted && e->visible) {
        RedrawElement(e);
        Present();
    }
    return painted;
}

}  // namespace vt::skin
