#include "ui/lang/application_font.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vt {

ApplicationFont::~ApplicationFont() {
    // The font database is gone with the application object; so is the font.
    if (QGuiApplication::instance() != nullptr) Remove();
}

bool ApplicationFont::Add(const QString& path) {
    Remove();
    id_ = QFontDatabase::addApplicationFont(path);
    return id_ >= 0;
}

void ApplicationFont::Remove() {
    if (id_ < 0) return;
    QFontDatabase::removeApplicationFont(id_);
    id_ = -1;
}

}  // namespace vt
