#pragma once
// The program's language state: the current table (where every text comes from), the system
// table (chosen by the system's language; its fonts are fallbacks), the stored Language value,
// the interface font and the font file added for it. The object also tells every window and
// device when the texts or the font change.
//
// The main window owns one; while it exists, the plain service functions of lang_text.h read
// from it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <vector>

#include "ui/lang/application_font.h"
#include "ui/lang/lang_table.h"

namespace vt {

struct LanguageMenuEntry {
    QString caption;  // row 1 of the table
    int tag;          // the Language value the entry stores
};

// Every table the language menu offers, in tag order.
std::vector<LanguageMenuEntry> LanguageMenu();

struct LocalisationSetup {
    QString systemLocale;                            // empty: SystemLocaleName()
    std::filesystem::path fontFolder;                // font/ of the program; empty: no font files
    std::function<QStringList()> installedFamilies;  // empty: the system's font families
};

class Localisation : public QObject {
    Q_OBJECT

  public:
    explicit Localisation(LocalisationSetup setup = {}, QObject* parent = nullptr);
    ~Localisation() override;

    // The instance the service functions read from: the one constructed last, while it exists.
    static Localisation* Current();

    // Stores the Language value and chooses the tables: 0, 2, 3 pick that table; anything else
    // follows the system language where it has a table in the menu, else English.
    void ChooseLanguageTables(int languageValue);
    // The user picked a language: nothing when it is the stored value; otherwise chooses the
    // tables and the font, applies the texts, emits languageChanged and writes Language to
    // Config_Main.ini in `configFolder` (which must exist; a failed write is ignored).
    void SetLanguage(const std::filesystem::path& configFolder, int tag);
    // Tells every subscriber to put the current texts on its elements.
    void ApplyLanguageTexts();
    // Chooses the interface font among the installed families (removing a font file added
    // before), adding the table's font file where needed, and emits fontChanged.
    void ChooseFont();
    void ChooseFont(const QStringList& installedFamilies);
    // Removes the font file added for the interface font, if any (at exit).
    void RemoveAddedFont();

    int Language() const { return language_; }
    const LanguageTable* CurrentTable() const { return current_; }
    const LanguageTable* SystemTable() const { return system_; }

    QString LangText(int row) const;
    QString LangCode(bool english) const;
    QString MainFontName() const { return fontName_; }
    FontCharset MainFontCharset() const;

  signals:
    // Put the current language's texts on every element (at start and after every change).
    void textsChanged();
    // Use this interface font face and charset.
    void fontChanged(const QString& face, vt::FontCharset charset);
    // The user picked another language; the main window shows its current page again.
    void languageChanged(int tag);

  private:
    LocalisationSetup setup_;
    int language_ = -1;
    const LanguageTable* current_ = nullptr;
    const LanguageTable* system_ = nullptr;
    QString fontName_;
    ApplicationFont addedFont_;
};

}  // namespace vt
