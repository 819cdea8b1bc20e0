/*
 * Holds the chosen language, the matching text tables and the interface font. SetLanguage drives a
 * change: it picks the tables, then the font that suits them, then signals the new texts and
 * language, and last stores the tag in the settings file. The newest object is published through a
 * global pointer, by which the free functions of the program reach it.
 */
#include "ui/lang/localisation.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "platform/ini_file.h"
#include "ui/lang/font_choice.h"
#include "ui/lang/system_language.h"

#include <system_error>

namespace vt {

namespace {

Localisation* g_current = nullptr;

constexpr const char* kSettingsFile = "Config_Main.ini";

}  // namespace

// Each entry pairs the language's own name with its tag, the number that SetLanguage takes.
std::vector<LanguageMenuEntry> LanguageMenu() {
    std::vector<LanguageMenuEntry> entries;
    for (const LanguageTable& table : LanguageTables())
        if (table.inMenu) entries.push_back({TableRow(table, 1), static_cast<int>(table.id)});
    return entries;
}

Localisation::Localisation(LocalisationSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    if (setup_.systemLocale.isEmpty()) setup_.systemLocale = SystemLocaleName();
    if (!setup_.installedFamilies)
        setup_.installedFamilies = [] { return QFontDatabase::families(); };
    // The object created last becomes the current one, replacing any earlier one.
    g_current = this;
}

Localisation::~Localisation() {
    // Destroying an older object must not clear a newer one that has taken its place.
    if (g_current == this) g_current = nullptr;
}

Localisation* Localisation::Current() {
    return g_current;
}

void Localisation::ChooseLanguageTables(int languageValue) {
    // The value is kept even when no table has it: with 7, language_ is 7 while the texts follow
    // the system language.
    language_ = languageValue;
    system_ = &LanguageTableFor(SystemTableForLocale(setup_.systemLocale));
    // A value the menu offers picks its table; any other follows the system language.
    const bool offered = languageValue >= 0 && languageValue < kLangCount &&
                         LanguageTableFor(static_cast<LangId>(languageValue)).inMenu;
    if (offered)
        current_ = &LanguageTableFor(static_cast<LangId>(languageValue));
    else
        current_ = system_->inMenu ? system_ : &LanguageTableFor(LangId::English);
}

void Localisation::SetLanguage(const std::filesystem::path& configFolder, int tag) {
    // Choosing the same tag again emits no signal and does not touch the file.
    if (tag == language_) return;
    // The tables come before the font, since the font candidates are rows of the current and
    // system tables. Receivers of the signals below then find both already changed.
    ChooseLanguageTables(tag);
    ChooseFont();
    ApplyLanguageTexts();
    emit languageChanged(tag);

    const std::filesystem::path file = configFolder / kSettingsFile;
    IniFile ini;
    std::error_code ec;
    // Rewriting a file that exists but cannot be read would drop its other settings.
    if (!ini.Load(file) && std::filesystem::exists(file, ec)) return;
    ini.WriteInteger("Setting", "Language", tag);
    ini.Save(file);  // a failed write leaves the choice for this run only
}

void Localisation::ApplyLanguageTexts() {
    emit textsChanged();
}

void Localisation::ChooseFont() {
    ChooseFont(setup_.installedFamilies());
}

void Localisation::ChooseFont(const QStringList& installedFamilies) {
    RemoveAddedFont();
    const LanguageTable& current = current_ ? *current_ : LanguageTableFor(LangId::English);
    // Without a system table the current one stands in, so faces 3 and 4 merely repeat faces 1 and
    // 2.
    const LanguageTable& system = system_ ? *system_ : current;

    FontCandidates candidates{
        TableRow(current, kLangRowFontFace),
        TableRow(current, kLangRowFallbackFace),
        TableRow(system, kLangRowFontFace),
        TableRow(system, kLangRowFallbackFace),
        TableRow(current, kLangRowFontFile),
        PlatformFontFaces(current.id) + PlatformFontFaces(system.id),
    };
    auto addFontFile = [this](const QString& file) {
        if (setup_.fontFolder.empty()) return false;  // never a path from the working folder
        const QString path =
            QDir(QString::fromStdString(setup_.fontFolder.string())).filePath(file);
        // Add is tried only for an existing file; addedFont_ then holds the font until
        // RemoveAddedFont or the next Add.
        return QFileInfo::exists(path) && addedFont_.Add(path);
    };
    fontName_ = PickFontFace(candidates, installedFamilies, addFontFile);
    // fontName_ has to be set first, because MainFontCharset compares it with the table's face.
    emit fontChanged(fontName_, MainFontCharset());
}

void Localisation::RemoveAddedFont() {
    addedFont_.Remove();
}

QString Localisation::LangText(int row) const {
    return current_ ? TableRow(*current_, row) : QString();
}

QString Localisation::LangCode(bool english) const {
    if (english || current_ == nullptr) return QStringLiteral("EN");
    return QString::fromLatin1(current_->code);
}

FontCharset Localisation::MainFontCharset() const {
    if (current_ == nullptr) return FontCharset::Ansi;
    // True when the font is neither the table's preferred face nor the last resort. On a
    // Traditional Chinese system the fallback then takes that table's character set: with
    // Simplified Chinese texts, ChineseBig5 (136) is returned, not GB2312 (134).
    const bool fallbackFace = fontName_ != TableRow(*current_, kLangRowFontFace) &&
                              fontName_ != QLatin1StringView(kLastResortFace);
    if (fallbackFace && system_ != nullptr && system_->id == LangId::TraditionalChinese)
        return LanguageTableFor(LangId::TraditionalChinese).charset;
    return current_->charset;
}

}  // namespace vt
