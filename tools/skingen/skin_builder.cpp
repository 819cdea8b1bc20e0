/*
 * Turns one ini source into a skin's picture sheets, masks, cut-out pictures and ini file, and
 * reads the keyboard layouts that such sources define. A build first loads the source, fixes the
 * size and the optional layout and gathers the elements; drawing comes after, since it reads all
 * of these. A sheet is painted whole, background first and elements over it, and the cut-out
 * pictures are rectangles copied from sheets made the same way. Pictures are written through
 * SavePicture, which takes the file name's form from the image's pixel ratio. The first step that
 * returns false ends the build, and files written before it stay.
 */
#include "skin_builder.h"

#include <QImageWriter>
#include <QPainterPath>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "device_picture.h"
#include "element_style.h"
#include "icons.h"
#include "palette.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"

namespace vt::skingen {
namespace {

namespace fs = std::filesystem;

// An element's line, which goes into the built ini, with the style that draws it, which stays in
// the generator.
struct Element {
    ElementLine line;
    ElementStyle style;
};

// A part that ParseIniInteger rejects is left out and the later ones move up, so three parts with
// a bad middle one give two numbers. Callers therefore check the size before they index.
std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int n = 0;
        if (ParseIniInteger(Trim(part), n)) out.push_back(n);
    }
    return out;
}

// Empty parts in the middle are kept, so positions stay fixed: "a,,b" gives three parts. Empty
// text gives no parts at all, and a separator at the very end adds none.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep)) out.emplace_back(Trim(part));
    return out;
}

// Parallel to kSheetStates: the SCREEN key at an index names the file for the state at the same
// index, so both lists must change together.
const char* const kSheetKeys[5] = {"Normal", "Over", "Down", "Disable", "Hide"};
const State kSheetStates[5] = {State::Normal, State::Over, State::Down, State::Disable,
                               State::Hide};

// One object serves one build, because Run appends to elements_. The project is held by reference
// and layout_ points into it, so it must outlive the build.
class SkinBuild {
  public:
    SkinBuild(const fs::path& source, const fs::path& outDir, const Project& project)
        : source_(source), outDir_(outDir), project_(project) {}

    bool Run();

  private:
    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const std::string& why) const {
        std::cerr << "skingen: " << source_.string() << ": " << why << "\n";
        return false;
    }
    std::string Style(const std::string& key) const { return ini_.ReadString("STYLE", key); }
    // An element's style; names like "[0][1]" cannot be keys (they read as sections) and take
    // the @cells style.
    std::string ElementStyleText(const std::string& name) const {
        // A style found under the element's own name wins over @cells. For a name without the
        // leading bracket an empty style is returned as it is.
        const std::string style = Style(name);
        return style.empty() && name.starts_with('[') ? Style("@cells") : style;
    }
    bool LoadElements();
    void DrawBackground(QPainter& p) const;
    void DrawWindowFrame(QPainter& p) const;
    void DrawLogo(QPainter& p, int x, int y) const;
    QImage RenderSheet(State state) const;
    void DrawElementIn(QPainter& p, const Element& e, State state) const;
    bool Save(const QImage& image, const std::string& file) const;
    bool WriteMask(const std::string& file) const;
    bool WriteColourMask(const std::string& file) const;
    bool WriteExtras() const;
    bool WriteKeyboardExports() const;
    bool WriteDeviceImage() const;
    bool WriteIni() const;
    const Element* Find(const std::string& name) const;

    fs::path source_, outDir_;
    const Project& project_;
    IniFile ini_;
    // In skin pixels, whatever the draw scale; Device converts when a rectangle is copied out of a
    // canvas.
    QSize size_;
    // The order matters: later elements are drawn over earlier ones, and WriteIni numbers them in
    // this order.
    std::vector<Element> elements_;
    const KeyboardLayout* layout_ = nullptr;  // a layout skin's own layout
    // Set together with layout_ and read only where that is not null.
    QRect keyboardBody_;
};

// The pointer leads into elements_ and is valid only until that vector grows, so LoadElements uses
// it just as a yes or no. Null means that no element has exactly this name.
const Element* SkinBuild::Find(const std::string& name) const {
    for (const Element& e : elements_) {
        if (e.line.name == name) return &e;
    }
    return nullptr;
}

bool SkinBuild::LoadElements() {
    for (const std::string& key : ini_.Keys("BUTTONPOS")) {
        const std::string value = ini_.ReadString("BUTTONPOS", key);
        const auto line = ParseElementLine(value);
        if (!line) return Fail("element line the program would drop: " + value);
        // Names must differ because Find stops at the first match, which would leave a second
        // element out of reach for EXTRA.
        if (Find(line->name)) return Fail("element named twice: " + line->name);
        elements_.push_back({*line, ParseElementStyle(ElementStyleText(line->name))});
    }
    if (layout_) {
        // The layout's keys follow the BUTTONPOS elements and are not looked up in STYLE; they all
        // take the same keycap style.
        for (const ElementLine& line :
             KeyboardElementLines(*layout_, keyboardBody_, size_.width())) {
            elements_.push_back({line, ElementStyle{"keycap", {}, {}}});
        }
    }
    // Runs once both sources are in, so layout keys are covered too, and before anything is drawn
    // or written, so the pictures and the ini see the same lines.
    for (Element& e : elements_) AddImplicitSubRect(e.line, e.style);
    return true;
}

void SkinBuild::DrawLogo(QPainter& p, int x, int y) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // the mark: two blades meeting in a point
    QPainterPath mark;
    // The outline mirrors around x + 15: top edges run from x to x + 9 and from x + 21 to x + 30,
    // and the point lies at y + 28. The text starts at x + 40, clear of the mark.
    mark.moveTo(x, y);
    mark.lineTo(x + 9, y);
    mark.lineTo(x + 15, y + 13);
    mark.lineTo(x + 21, y);
    mark.lineTo(x + 30, y);
    mark.lineTo(x + 15, y + 28);
    mark.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(VerticalGradient(QRectF(x, y, 30, 28), colour::kAccent, QColor(0x12, 0x8A, 0x96)));
    p.drawPath(mark);
    p.restore();
    CentredText(p, QRectF(x + 40, y - 3, 260, 20), QStringLiteral("VARKOSS"), 19, colour::kLight,
                Qt::AlignLeft | Qt::AlignVCenter);
    p.save();
    QFont small = BoldFont(10);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    p.setFont(small);
    p.setPen(colour::kAccent);
    p.drawText(QRectF(x + 41, y + 16, 260, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TALLYHALL"));
    p.restore();
}

void SkinBuild::DrawWindowFrame(QPainter& p) const {
    // WriteMask reads the same key with the same default of 12. The two must agree, or the window
    // would be cut along a different curve than the one drawn here.
    const int radius = ini_.ReadInteger("STYLE", "@radius", 12);
    const QRectF r(0, 0, size_.width(), size_.height());
    // The rounded panel leaves the corners uncovered, so they get a plain colour first.
    p.fillRect(r, colour::kWindow);
    Panel(p, r, radius, VerticalGradient(r, QColor(0x12, 0x16, 0x1C), QColor(0x0B, 0x0E, 0x12)),
          QColor(0x2C, 0x35, 0x41));
    // accent light along the top edge, fading out at both ends
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.topRight());
    // The accent with zero alpha, so that the fade changes opacity and not hue. On a window 800
    // wide the light starts at x = 80, is full at 400 and is gone at 720.
    QColor clear = colour::kAccent;
    clear.setAlphaF(0);
    g.setColorAt(0.1, clear);
    g.setColorAt(0.5, colour::kAccent);
    g.setColorAt(0.9, clear);
    p.setPen(QPen(QBrush(g), 2));
    // Begins and ends one radius in, to stay off the rounded corners. The pen is 2 wide and
    // centred on y = 1, so it fills the top two rows.
    p.drawLine(QPointF(radius, 1), QPointF(r.width() - radius, 1));
    p.restore();
}

// Paints the "@" entries in the order Keys returns them, so a later entry covers an earlier one.
// Most kinds are matched by prefix, which lets @card1 and @card2 stand side by side. An entry with
// too few values is skipped without a message, and keys that match no kind, such as element names,
// are passed over.
void SkinBuild::DrawBackground(QPainter& p) const {
    if (Style("@frame") == "window")
        DrawWindowFrame(p);
    else
        p.fillRect(QRect(QPoint(0, 0), size_), colour::kPage);
    for (const std::string& key : ini_.Keys("STYLE")) {
        const std::string value = Style(key);
        if (key.rfind("@card", 0) == 0) {
            const auto n = Numbers(value);
            if (n.size() < 4) continue;
            const QRectF r(n[0], n[1], n[2], n[3]);
            Panel(p, r, 10, VerticalGradient(r, QColor(0x19, 0x1E, 0x26), QColor(0x15, 0x19, 0x20)),
                  colour::kCardEdge);
        } else if (key.rfind("@page", 0) == 0) {
            // the flat area a page skin is placed on
            const auto n = Numbers(value);
            if (n.size() >= 4)
                Panel(p, QRectF(n[0], n[1], n[2], n[3]), 10, QBrush(colour::kPage),
                      colour::kCardEdge);
        } else if (key.rfind("@line", 0) == 0) {
            const auto n = Numbers(value);
            if (n.size() < 4) continue;
            p.save();
            p.setPen(QPen(colour::kCardEdge, 1));
            // The half pixel puts a 1-wide pen on pixel centres; on whole coordinates it would
            // straddle two rows or columns.
            p.drawLine(QPointF(n[0] + 0.5, n[1] + 0.5), QPointF(n[2] + 0.5, n[3] + 0.5));
            p.restore();
        } else if (key.rfind("@icon", 0) == 0) {
            const auto parts = Split(value, ',');
            if (parts.size() < 4) continue;
            const QColor c =
                parts.size() > 4 && parts[4] == "accent" ? colour::kAccent : colour::kMuted;
            // The third number is both width and height, so the box is square. std::stod throws on
            // text such as "abc", which BuildSkin catches, but reads "12px" as 12.
            DrawIcon(p, parts[0],
                     QRectF(std::stod(parts[1]), std::stod(parts[2]), std::stod(parts[3]),
                            std::stod(parts[3])),
                     c);
        } else if (key.rfind("@text", 0) == 0) {
            const auto parts = Split(value, ',');
            if (parts.size() < 7) continue;
            // Any value other than l or r centres the text.
            const int align = parts[5] == "l"   ? Qt::AlignLeft
                              : parts[5] == "r" ? Qt::AlignRight
                                                : Qt::AlignHCenter;
            // The text is the seventh part alone, so it cannot contain a comma.
            CentredText(p,
                        QRectF(std::stod(parts[0]), std::stod(parts[1]), std::stod(parts[2]),
                               std::stod(parts[3])),
                        QString::fromStdString(parts[6]), std::stod(parts[4]), colour::kMuted,
                        align | Qt::AlignVCenter);
        } else if (key == "@logo") {
            const auto n = Numbers(value);
            if (n.size() >= 2) DrawLogo(p, n[0], n[1]);
        } else if (key == "@pad") {
            const auto n = Numbers(value);
            if (n.size() >= 4) DrawMousePad(p, QRectF(n[0], n[1], n[2], n[3]));
        }
    }
}

void SkinBuild::DrawElementIn(QPainter& p, const Element& e, State state) const {
    // Keyboards are handled here because they need the project's layouts, which DrawElement is not
    // given.
    if (e.style.kind != "keyboard") {
        DrawElement(p, e.line, e.style, state);
        return;
    }
    // Nothing is drawn for a hidden keyboard, so the background painted earlier shows through.
    if (state == State::Hide) return;
    const auto it = project_.layouts.find(e.style.Option("layout", "US"));
    if (it == project_.layouts.end()) return;
    const KeyLighting lighting =
        e.style.variant == "sens" ? KeyLighting::Sensitivity : KeyLighting::MacroKeys;
    // Taking 8 off each side length leaves a margin of at least 4 around the space the key unit is
    // chosen for.
    const QSize kb = KeyboardSize(KeyboardUnitFor(e.line.rect.size() - QSize(8, 8)));
    // QRect::center rounds down for even sizes, and the - 1 makes up for it. In a rectangle from 0
    // with width 100 the centre is 49; a keyboard 80 wide starts at 49 - 39 = 10 and leaves 10 on
    // the other side too.
    const QRect body(e.line.rect.center() - QPoint(kb.width() / 2 - 1, kb.height() / 2 - 1), kb);
    // A disabled keyboard looks like a normal one.
    DrawKeyboard(p, it->second, body, lighting, state == State::Disable ? State::Normal : state);
}

// A rectangle of skin pixels as pixels of a canvas of the current scale.
QRect Device(const QRect& r) {
    // QImage::copy counts real pixels. At scale 2 a rectangle at (10, 20) of 30 x 40 becomes one
    // at (20, 40) of 60 x 80.
    const int s = DrawScale();
    return QRect(r.topLeft() * s, r.size() * s);
}

QImage SkinBuild::RenderSheet(State state) const {
    QImage sheet = Canvas(size_, QImage::Format_RGB32);
    QPainter p(&sheet);
    DrawBackground(p);
    // With @hide=normal or @disable=normal that sheet shows its elements in the normal state. The
    // background does not depend on the state.
    const State elementState = (state == State::Hide && Style("@hide") == "normal") ||
                                       (state == State::Disable && Style("@disable") == "normal")
                                   ? State::Normal
                                   : state;
    // The keyboard goes down before the elements, which are then drawn over it.
    if (layout_) DrawKeyboard(p, *layout_, keyboardBody_, KeyLighting::Plain, elementState);
    for (const Element& e : elements_) DrawElementIn(p, e, elementState);
    return sheet;
}

bool SkinBuild::Save(const QImage& image, const std::string& file) const {
    // Both kinds of slash are refused on every platform, since the name is joined to outDir_ as it
    // stands.
    if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos) {
        std::cerr << "skingen: picture names stay in the skin's folder: " << file << "\n";
        return false;
    }
    return SavePicture(image, outDir_ / file);
}

bool SkinBuild::WriteMask(const std::string& file) const {
    // The window's shape is set in skin pixels, from this picture alone.
    if (DrawScale() != 1) return true;
    // white (cut) outside the rounded window, black (kept) inside
    QImage mask(size_, QImage::Format_RGB32);
    mask.fill(colour::kMaskCut);
    QPainter p(&mask);
    const int radius = ini_.ReadInteger("STYLE", "@radius", 12);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::kMaskKeep);
    p.drawRoundedRect(QRectF(0, 0, size_.width(), size_.height()), radius, radius);
    // The painter must be finished with the image before its rows are rewritten directly.
    p.end();
    // antialiased edge pixels belong to the window unless fully outside
    for (int y = 0; y < mask.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Only untouched white has a red value of 255. A pixel the shape covers even slightly
            // falls below that and turns black, so the mask holds just two colours.
            if (qRed(row[x]) != 255) row[x] = qRgb(0, 0, 0);
        }
    }
    return Save(mask, file);
}

bool SkinBuild::WriteColourMask(const std::string& file) const {
    if (!layout_) return Fail("ColorMask is drawn only for layout skins");
    QImage mask = Canvas(size_, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    DrawKeyboardColourMask(p, *layout_, keyboardBody_);
    p.end();
    // Smoothed edges are forced to one side: a grey of 127 becomes black and 128 becomes white.
    for (int y = 0; y < mask.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            row[x] = qGray(row[x]) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return Save(mask, file);
}

// The first part of an entry only gives the rectangle to cut; the parts after it are drawn. For
// "A|B:style" the pictures show B in that style within the area of A, and A itself appears only if
// it is listed again.
bool SkinBuild::WriteExtras() const {
    static const std::pair<const char*, State> kStates[3] = {
        {"normal", State::Normal}, {"over", State::Over}, {"down", State::Down}};
    for (const std::string& prefix : ini_.Keys("EXTRA")) {
        const auto parts = Split(ini_.ReadString("EXTRA", prefix), '|');
        const Element* target = parts.empty() ? nullptr : Find(parts[0]);
        if (!target) return Fail("extra picture without its element: " + prefix);
        for (const auto& [suffix, state] : kStates) {
            QImage sheet = Canvas(size_, QImage::Format_RGB32);
            QPainter p(&sheet);
            DrawBackground(p);
            for (std::size_t i = 1; i < parts.size(); ++i) {
                const auto colon = parts[i].find(':');
                // Without a colon the position is npos, and substr then returns the whole part as
                // the name.
                const Element* e = Find(parts[i].substr(0, colon));
                if (!e) return Fail("extra picture names an unknown element: " + parts[i]);
                // A copy, so that a style given here holds for this picture and leaves the element
                // in elements_ as it was.
                Element drawn = *e;
                if (colon != std::string::npos)
                    drawn.style = ParseElementStyle(parts[i].substr(colon + 1));
                DrawElementIn(p, drawn, state);
            }
            p.end();
            // Cutting from a full sheet keeps the background under the rectangle the same as on
            // the main sheets.
            if (!Save(sheet.copy(Device(target->line.rect)), prefix + suffix + ".bmp"))
                return false;
        }
    }
    return true;
}

// Writes three pictures per project layout for each keyboard element with an export option, so two
// layouts give six. With the prefix "kb" and the suffix "US" the first is named kb_US_normal.bmp.
bool SkinBuild::WriteKeyboardExports() const {
    static const std::pair<const char*, State> kStates[3] = {
        {"normal", State::Normal}, {"over", State::Over}, {"down", State::Down}};
    for (const Element& e : elements_) {
        const std::string prefix = e.style.Option("export");
        if (e.style.kind != "keyboard" || prefix.empty()) continue;
        for (const auto& [suffix, layout] : project_.layouts) {
            for (const auto& [stateName, state] : kStates) {
                QImage sheet = Canvas(size_, QImage::Format_RGB32);
                QPainter p(&sheet);
                DrawBackground(p);
                Element drawn = e;
                // Replaces the layout option in the copy; DrawElementIn then looks this suffix up
                // in the project and draws that layout.
                drawn.style.options["layout"] = suffix;
                DrawElementIn(p, drawn, state);
                p.end();
                const std::string file = prefix + "_" + suffix + "_" + stateName + ".bmp";
                if (!Save(sheet.copy(Device(e.line.rect)), file)) return false;
            }
        }
    }
    return true;
}

bool SkinBuild::WriteDeviceImage() const {
    const auto parts = Split(Style("@device_image"), ',');
    // The picture is optional: an absent or short entry counts as success.
    if (parts.size() < 3) return true;
    const QSize size(std::stoi(parts[1]), std::stoi(parts[2]));
    if (parts.size() > 3 && parts[3] == "mousepad") return Save(MousePadPicture(size), parts[0]);
    if (!layout_) return Fail("a keyboard picture needs the skin's layout");
    return Save(KeyboardPicture(*layout_, size), parts[0]);
}

// SCREEN is copied over, while STYLE, EXTRA and LEGENDS are left out. The elements get new keys,
// E001, E002 and so on, in place of those in the source, and layout keys are listed like the
// others.
bool SkinBuild::WriteIni() const {
    std::string text = "[SCREEN]\n";
    for (const std::string& key : ini_.Keys("SCREEN"))
        text += key + "=" + ini_.ReadString("SCREEN", key) + "\n";
    text += "\n[BUTTONPOS]\n";
    int n = 0;
    for (const Element& e : elements_) {
        char key[16];
        std::snprintf(key, sizeof key, "E%03d", ++n);
        text += std::string(key) + "=" + FormatElementLine(e.line) + "\n";
    }
    // The built file keeps the source's file name, so outDir_ has to be another folder than the
    // source's.
    if (WriteFileAtomic(outDir_ / source_.filename(), text)) return true;
    return Fail("cannot write the built skin file");
}

bool SkinBuild::Run() {
    if (!ini_.Load(source_)) return Fail("cannot read");
    const auto size = Numbers(Style("@size"));
    if (size.size() < 2) return Fail("STYLE has no @size");
    size_ = QSize(size[0], size[1]);
    const std::string layoutText = Style("@layout");
    if (!layoutText.empty()) {
        // The text is not empty here, so Split returns at least one part and index 0 exists.
        const auto it = project_.layouts.find(Split(layoutText, ',')[0]);
        const auto body = Numbers(Style("@keyboard"));
        if (it == project_.layouts.end() || body.size() < 4)
            return Fail("layout skin without @keyboard");
        // The address stays valid because the project is const here and map entries do not move.
        layout_ = &it->second;
        keyboardBody_ = QRect(body[0], body[1], body[2], body[3]);
    }
    if (!LoadElements()) return false;
    std::error_code ec;
    fs::create_directories(outDir_, ec);
    for (int i = 0; i < 5; ++i) {
        const std::string file = ini_.ReadString("SCREEN", kSheetKeys[i]);
        // A sheet without a file name in SCREEN is not rendered at all.
        if (!file.empty() && !Save(RenderSheet(kSheetStates[i]), file)) return false;
    }
    const std::string mask = ini_.ReadString("SCREEN", "Mask");
    if (!mask.empty() && !WriteMask(mask)) return false;
    const std::string colourMask = ini_.ReadString("SCREEN", "ColorMask");
    if (!colourMask.empty() && !WriteColourMask(colourMask)) return false;
    // The skin file is the same at either scale.
    return WriteExtras() && WriteKeyboardExports() && WriteDeviceImage() &&
           (DrawScale() != 1 || WriteIni());
}

}  // namespace

// False covers both an unreadable file and a source without @layout. The layout is changed only
// after these checks, and legends are added to what the map already holds. Any second part other
// than "iso" leaves iso false.
bool ReadLayout(const fs::path& source, KeyboardLayout& layout) {
    IniFile ini;
    if (!ini.Load(source)) return false;
    const auto parts = Split(ini.ReadString("STYLE", "@layout"), ',');
    if (parts.empty() || parts[0].empty()) return false;
    layout.suffix = parts[0];
    layout.iso = parts.size() > 1 && parts[1] == "iso";
    for (const std::string& key : ini.Keys("LEGENDS")) {
        layout.legends[key] = QString::fromStdString(ini.ReadString("LEGENDS", key));
    }
    return true;
}

bool SavePicture(const QImage& image, const fs::path& path) {
    fs::path png = path;
    if (image.devicePixelRatio() == 2)
        png.replace_filename(path.stem().string() + "@2x" + path.extension().string());
    png.replace_extension(".png");
    QImageWriter writer(QString::fromStdString(png.string()), "png");
    // zlib level 4: nearly the size of the strongest level in a third of its time
    writer.setQuality(50);
    // RGB888 has no alpha channel, which gives the 24-bit file.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        std::cerr << "skingen: cannot write " << png.string() << "\n";
        return false;
    }
    // A bitmap an earlier build left under the name would stand in front of the new picture.
    std::error_code ec;
    // Done only after the new picture is written, so a failed write keeps the old file. The error
    // code is ignored because usually there is nothing to remove.
    fs::remove(path, ec);
    return true;
}

// Turns exceptions from number parsing into the same false as other failures. Numbers out of range
// arrive here too, since std::out_of_range is also a std::logic_error.
bool BuildSkin(const fs::path& source, const fs::path& outDir, const Project& project) {
    try {
        return SkinBuild(source, outDir, project).Run();
    } catch (const std::logic_error&) {
        // std::stod and std::stoi on a STYLE value that is not a number
        std::cerr << "skingen: " << source.string() << ": a STYLE value is not a number\n";
        return false;
    }
}

}  // namespace vt::skingen
