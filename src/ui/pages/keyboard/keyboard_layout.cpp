/*
 * Builds the picture names of a layout and swaps them into a page's "Image Area". The set "key"
 * with layout 2 gives "HVK205/key_FRA_normal.bmp" and its over and down partners.
 */
#include "ui/pages/keyboard/keyboard_layout.h"

#include "skin/picture_name.h"

namespace vt::keyboard_page {

std::array<QString, 3> LayoutPictures(const QString& set, int layout) {
    const QString stem = QStringLiteral("HVK205/%1_%2_").arg(set, LayoutSuffix(layout));
    return {stem + QStringLiteral("normal.bmp"), stem + QStringLiteral("over.bmp"),
            stem + QStringLiteral("down.bmp")};
}

void ShowLayoutPictures(skin::SkinPage* page, const QString& skinsFolder, const QString& set,
                        int layout) {
    constexpr std::string_view kArea = "Image Area";
    skin::SkinButton* area = page != nullptr ? page->FindElement(kArea) : nullptr;
    // A null page ends here too, so a layout can be set before the page exists.
    if (area == nullptr) return;
    const auto pictures = LayoutPictures(set, layout);
    if (!page->ReplaceElementPictures(kArea, skinsFolder, pictures[0], pictures[1], pictures[2],
                                      QString(), false))
        return;
    // Painting takes a complete path, while the replacement above takes the folder and relative
    // names.
    const std::string normal =
        skin::JoinSkinPath(skinsFolder.toStdString(), pictures[0].toStdString());
    if (page->PaintPictureIntoElement(area, skin::SkinPage::Target::kPage,
                                      QString::fromStdString(normal), 0, 0))
        page->Present(true);
}

}  // namespace vt::keyboard_page
