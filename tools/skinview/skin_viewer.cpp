/*
 * Builds a page from a skins folder and file name, then surrounds it with controls that change one
 * element at a time. Open must succeed first, because the panel's position, its list and its
 * button actions all work through the page it creates. Clicks on the page come back through a
 * callback into the log, while the panel's buttons go the other way: they look up the selected
 * list row, find the element at that index and call the page with its name or pointer.
 */
#include "skin_viewer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

namespace vt::skin {

namespace {

constexpr int kPanelWidth = 280;

// Gives the name and the rectangle as left, top, width and height: an element "ok" at left 10, top
// 20, 80 wide and 24 high reads "ok  (10,20 80x24)". The list rows and the click log share this
// form, so a logged click can be matched to its row.
QString Describe(const SkinButton& e) {
    const Rect& r = e.fullRect;
    return QStringLiteral("%1  (%2,%3 %4x%5)")
        .arg(QString::fromStdString(e.name))
        .arg(r.left)
        .arg(r.top)
        .arg(r.Width())
        .arg(r.Height());
}

}  // namespace

bool SkinViewer::Open(const QString& skinsFolder, const QString& fileName) {
    page_ = CreateSkinPage(
        skinsFolder, fileName, this,
        [this](SkinPage*, SkinButton* e) {
            // A null element is a band selection, so it must be handled before Describe
            // dereferences the pointer.
            if (e == nullptr) {
                Log(QStringLiteral("band selection"));
                return;
            }
            QString line = QStringLiteral("clicked ") + Describe(*e);
            if (e->kind == kSpinBox) line += QStringLiteral(" value %1").arg(e->spinValue);
            if (e->kind == kTrackBar) line += QStringLiteral(" position %1").arg(e->trackPosition);
            Log(line);
        },
        0, 0);
    // Leaving here keeps BuildPanel from dereferencing a null page.
    if (!page_) return false;
    setWindowTitle(QStringLiteral("skinview - ") + fileName);
    BuildPanel();
    const QSize size = page_->PageSize();
    // The panel takes its width beside the page, and 420 is the least height: a 640x300 page gives
    // a 920x420 window with the panel starting at x 640.
    resize(size.width() + kPanelWidth, std::max(size.height(), 420));
    return true;
}

void SkinViewer::BuildPanel() {
    auto* panel = new QWidget(this);
    panel->setGeometry(page_->PageSize().width(), 0, kPanelWidth,
                       std::max(page_->PageSize().height(), 420));
    auto* layout = new QVBoxLayout(panel);
    list_ = new QListWidget(panel);
    // Rows are added in the order of Elements(), and Selected() relies on that to use a row number
    // as an index. Sorting or filtering the list would make the buttons act on the wrong element.
    for (const auto& e : page_->Elements()) list_->addItem(Describe(*e));
    layout->addWidget(list_, 2);

    // Captures by reference, so it may be used only while BuildPanel runs; the action itself is
    // stored by the connection and captures just the viewer.
    const auto button = [&](const QString& text, auto action, QLayout* into) {
        auto* b = new QPushButton(text, panel);
        connect(b, &QPushButton::clicked, this, action);
        into->addWidget(b);
    };
    auto* states = new QHBoxLayout;
    button(
        QStringLiteral("Enable"),
        [this] {
            // Each of the three state buttons passes the negation of the current state, so one
            // button switches both ways. With no row selected it does nothing.
            if (SkinButton* e = Selected()) page_->SetElementEnabled(e->name, !e->IsActive());
        },
        states);
    button(
        QStringLiteral("Show"),
        [this] {
            if (SkinButton* e = Selected()) page_->SetElementVisible(e->name, !e->visible);
        },
        states);
    button(
        QStringLiteral("Check"),
        [this] {
            if (SkinButton* e = Selected()) page_->SetElementChecked(e->name, !e->checked);
        },
        states);
    layout->addLayout(states);

    auto* kindRow = new QHBoxLayout;
    kinds_ = new QComboBox(panel);
    // These words must match the ones ApplyKind compares against; an unmatched word makes it
    // return false and leaves the element unchanged.
    kinds_->addItems(
        {"check", "radio", "swatch", "rainbow", "tint", "spin", "track", "vtrack", "level"});
    kindRow->addWidget(kinds_);
    button(
        QStringLiteral("Make"),
        [this] {
            if (SkinButton* e = Selected()) {
                ApplyKind(*page_, e->name, kinds_->currentText());
                page_->RedrawByName(e->name);
            }
        },
        kindRow);
    layout->addLayout(kindRow);

    auto* textRow = new QHBoxLayout;
    text_ = new QLineEdit(panel);
    text_->setPlaceholderText(QStringLiteral("caption"));
    textRow->addWidget(text_);
    button(
        QStringLiteral("Text"),
        [this] {
            if (SkinButton* e = Selected())
                page_->SetElementCaption(e, text_->text(), 0, 9, 0xFFFFFF, kBold, false, false,
                                         false);
        },
        textRow);
    button(
        QStringLiteral("Names"), [this] { ShowNames(*page_); }, textRow);
    layout->addLayout(textRow);

    log_ = new QPlainTextEdit(panel);
    log_->setReadOnly(true);
    layout->addWidget(log_, 1);
}

SkinButton* SkinViewer::Selected() const {
    const int row = list_->currentRow();
    // The current row is -1 when nothing is selected, which gives null, so callers must test the
    // result.
    if (row < 0 || row >= static_cast<int>(page_->Elements().size())) return nullptr;
    return page_->Elements()[static_cast<std::size_t>(row)].get();
}

void SkinViewer::Log(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    // Flushing each line lets a program reading the output through a pipe see a click at once.
    std::fflush(stdout);
    // The log widget is created last in BuildPanel, so until then lines go to standard output
    // only.
    if (log_ != nullptr) log_->appendPlainText(line);
}

bool SkinViewer::ApplyKind(SkinPage& page, const std::string& name, const QString& kind) {
    // The group call takes a list of names, so the single name is wrapped in an array of one; the
    // view borrows from name, which outlives it here.
    const std::string_view names[] = {name};
    if (kind == QLatin1String("check")) {
        page.MakeToggleGroup(names, -1);
    } else if (kind == QLatin1String("radio")) {
        page.MakeToggleGroup(names, 0);
    } else if (kind == QLatin1String("swatch")) {
        page.MakeColourSwatch(name, false);
        page.SetElementColour(name, 0xEEE02F, -1, true);
    } else if (kind == QLatin1String("rainbow")) {
        page.MakeColourSwatch(name, false);
        page.SetSwatchRainbow(name, true);
    } else if (kind == QLatin1String("tint")) {
        page.MakeTint(name, 160);
        page.SetElementColour(name, 0xEEE02F, 160, true);
    } else if (kind == QLatin1String("spin")) {
        page.MakeSpinBox(name, 0, 10, 5, true, {});
    } else if (kind == QLatin1String("track") || kind == QLatin1String("vtrack")) {
        // Both track words share the range 0 to 100 and the start 50; only the last argument
        // differs, true for "vtrack".
        page.MakeTrackBar(name, 0, 100, 50, false, true, kind == QLatin1String("vtrack"));
    } else if (kind == QLatin1String("level")) {
        page.MakeLevelBar(name, 0, 100, 60, 50, true, false);
    } else {
        return false;
    }
    return true;
}

void SkinViewer::ShowNames(SkinPage& page) {
    for (const auto& e : page.Elements())
        if (e->caption.isEmpty())
            page.SetElementCaption(e.get(), QString::fromStdString(e->name), 0, 8, kNoColour, 0,
                                   false, true, false);
}

}  // namespace vt::skin
