#pragma once
// UpdateListPage: the update window's list of newer items ("skin_update_hint.ini"). Up to eight
// rows, the installer first and then the devices with a firmware offer, each showing its label,
// carrying its release notes as hint and ticked unless excluded; "Update" and "Download" are
// enabled while a shown row is ticked. The window that hosts it gets the clicks.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "skin/skin_page.h"

class QWidget;

namespace vt {

class Device;
class UpdateCheck;

class UpdateListPage {
  public:
    static constexpr int kRowCount = 8;

    struct Row {
        Device* device = nullptr;  // null: the installer
        QString label;
        QString notes;
        bool ticked = false;
    };
    enum class Click { kRow, kUpdate, kDownload, kCancel };

    // Null when the skin cannot be built. onClick gets the click and, for kRow, the row index.
    static std::unique_ptr<UpdateListPage> Create(const QString& skinsFolder, QWidget* parent,
                                                  std::function<void(Click, int)> onClick);
    ~UpdateListPage();

    // The rows of the check's offers, labelled and annotated in the current language.
    static std::vector<Row> RowsOf(const UpdateCheck& check);
    // A row's label: the installer's file name, or the device's name with the file description
    // and the offered version.
    static QString ItemLabel(const UpdateCheck& check, const Device* device);

    void SetRows(std::vector<Row> rows);
    const std::vector<Row>& Rows() const { return rows_; }
    bool AnyTicked() const;
    // Texts in the current language.
    void ApplyTexts();
    skin::SkinPage& Page() { return *page_; }

  private:
    UpdateListPage() = default;
    void HandleClick(skin::SkinButton* element);
    void RefreshButtons();

    std::unique_ptr<skin::SkinPage> page_;
    std::function<void(Click, int)> onClick_;
    std::vector<Row> rows_;
};

}  // namespace vt
