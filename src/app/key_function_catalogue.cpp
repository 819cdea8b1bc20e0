/*
 * Turns a chosen catalogue item into a key assignment, and builds the menu the items are chosen
 * from. Whether a name has a key template decides both: the menu makes a name without one a
 * submenu, and ChooseKeyFunction refuses it. Each action's object name is its item's name, which
 * is how captions are found again when the language changes.
 */
#include "app/key_function_catalogue.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <map>

#include "device/keyboard/key_templates.h"
#include "ui/lang/lang_text.h"

namespace vt {
namespace {

using macros::FunctionBlock;
using macros::KeyFunctionRecord;

struct EditorChoice {
    std::string_view item;
    const char* skinFile;
    KeyEditorMode mode;
};
// Matched by the exact item name. An item that is not listed takes no parameters, and its template
// block is copied as it is.
constexpr EditorChoice kEditors[] = {
    {"HotKey", "skin_shortcut.ini", KeyEditorMode::HotKey},
    {"MouseBtnRepeat", "skin_fire_button.ini", KeyEditorMode::MouseRepeat},
    {"KeyboardRepeat", "skin_fire_click.ini", KeyEditorMode::KeyRepeat},
    {"MacroManagement", "skin_macro_manager.ini", KeyEditorMode::MacroManager},
    {"MacroSelect", "skin_select_macro.ini", KeyEditorMode::SelectMacro},
    {"SmartKey", "skin_ayc_mouse_smartkey_delay.ini", KeyEditorMode::SmartKey},
};

}  // namespace

bool ChooseKeyFunction(std::string_view name, KeyFunctionRecord* assignment,
                       std::uint8_t* smartKeyData, const KeyEditorRunner& runEditor) {
    const keyboard::KeyTemplate* t = keyboard::FindKeyTemplate(name);
    if (t == nullptr || name == "AssignLaunch") return false;
    const FunctionBlock templateBlock = t->Block();
    const auto* editor = std::find_if(std::begin(kEditors), std::end(kEditors),
                                      [name](const EditorChoice& e) { return e.item == name; });
    // With no smart-key data to edit, the item is handled like a plain function.
    if (editor != std::end(kEditors) && editor->mode == KeyEditorMode::SmartKey &&
        smartKeyData == nullptr)
        editor = std::end(kEditors);
    if (editor == std::end(kEditors)) {
        if (assignment == nullptr) return false;
        assignment->block = templateBlock;
        return true;
    }

    KeyEditorRequest request{QString::fromLatin1(editor->skinFile), editor->mode};
    if (request.mode == KeyEditorMode::MacroManager && assignment == nullptr)
        request.mode = KeyEditorMode::MacroManagerNoKey;
    KeyFunctionRecord scratch{};
    if (assignment != nullptr) {
        // These modes take over the block alone. The other fields of the scratch record start at
        // zero, and on confirmation the whole scratch record replaces the assignment.
        const bool blockOnly = request.mode == KeyEditorMode::MouseRepeat ||
                               request.mode == KeyEditorMode::KeyRepeat ||
                               request.mode == KeyEditorMode::SmartKey;
        if (blockOnly)
            scratch.block = assignment->block;
        else
            scratch = *assignment;
    }
    // A key that already has this function opens with its own parameters; one with another
    // function code, or no key at all, starts from the template's block.
    if (scratch.block.functionCode != templateBlock.functionCode) scratch.block = templateBlock;
    // An empty runner counts as a cancelled editor: the assignment stays untouched.
    if (!runEditor || !runEditor(request, scratch, smartKeyData)) return false;
    if (assignment != nullptr) *assignment = scratch;
    return true;
}

QMenu* BuildKeyFunctionMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("keyFunctionMenu"));
    std::map<std::string_view, QMenu*> submenus;
    const std::span<const CatalogueItem> catalogue = KeyFunctionCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const CatalogueItem& item = catalogue[i];
        // at() throws for an unknown name, so the catalogue must list a submenu before the items
        // inside it.
        QMenu* owner = item.parent.empty() ? menu : submenus.at(item.parent);
        QAction* action = nullptr;
        if (keyboard::FindKeyTemplate(item.name) == nullptr) {
            QMenu* submenu = owner->addMenu(QString());
            submenus[item.name] = submenu;
            action = submenu->menuAction();
        } else {
            action = owner->addAction(QString());
            action->setData(static_cast<int>(i));
        }
        action->setObjectName(QString::fromLatin1(item.name));
        action->setVisible(item.visible);
    }
    RefreshKeyFunctionMenu(menu);
    return menu;
}

void RefreshKeyFunctionMenu(QMenu* menu) {
    // The search is recursive, so it also reaches the actions of nested submenus.
    for (QAction* action : menu->findChildren<QAction*>())
        if (const CatalogueItem* item = FindCatalogueItem(action->objectName().toStdString()))
            action->setText(LangText(item->captionRow));
}

}  // namespace vt
