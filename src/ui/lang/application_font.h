#pragma once
// A font file added to the program's fonts for as long as the program needs it.

#include <QString>

namespace vt {

class ApplicationFont {
  public:
    ApplicationFont() = default;
    ~ApplicationFont();
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

    // Adds the file (removing one added before); false when it is missing or not a font.
    bool Add(const QString& path);
    // Removes the added file, if any.
    void Remove();
    bool IsAdded() const { return id_ >= 0; }

  private:
    int id_ = -1;
};

}  // namespace vt
