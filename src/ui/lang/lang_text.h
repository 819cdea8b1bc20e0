#pragma once
// The language services every window, page and device object uses. They read from the main
// window's Localisation (Localisation::Current()); without one, texts are empty and the code
// is "EN".

#include <QString>

#include "ui/lang/lang_table.h"

namespace vt {

// The row of the current table; empty for a negative row, a row beyond the table, or no table.
QString LangText(int row);
// "EN" when `english` is set; otherwise the current table's language code.
QString LangCode(bool english);
QString MainFontName();
FontCharset MainFontCharset();

}  // namespace vt
