#pragma once
// The key-function catalogue as data: the key-function menu's items in menu order, each
// submenu's items right after their parent, with the caption row of every item. The leaves are
// the names of the key templates (key_templates.h).

#include <span>
#include <string_view>

namespace vt {

struct CatalogueItem {
    std::string_view name;
    std::string_view parent;  // empty: a top-level item
    bool visible;             // before the device decides on its four items
    int captionRow;
};

// Every item in menu order, each submenu's items right after their parent.
std::span<const CatalogueItem> KeyFunctionCatalogue();
const CatalogueItem* FindCatalogueItem(std::string_view name);

// The functions that take parameters, which an editor window asks for.
bool KeyFunctionTakesParameters(std::string_view name);

}  // namespace vt
