#pragma once
// The colour panel group that pages place over their skin: a hue/saturation field with a white
// cross, a brightness track bar with 5-pixel arrows, and three centred edits for red, green and
// blue (digits only, at most 3, held in 0..255, an emptied edit counting as 0). Moving in the field
// or on the bar, or typing a value, changes the group's colour; colour changes and edit changes go
// to the handlers.

#include <QColor>
#include <QObject>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

namespace vt {

namespace skin {
class CenterEdit;
}

class ColourField : public QWidget {
    Q_OBJECT
  public:
    explicit ColourField(QWidget* parent = nullptr);
    // hue 0..359 left to right reversed, saturation 0..255 top to bottom reversed.
    void SetHueSaturation(int hue, int saturation);
    int Hue() const { return hue_; }
    int Saturation() const { return saturation_; }
  signals:
    void picked(int hue, int saturation);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void PickAt(QPoint p);
    int hue_ = 0;
    int saturation_ = 255;
};

class ColourTrackBar : public QWidget {
    Q_OBJECT
  public:
    explicit ColourTrackBar(QWidget* parent = nullptr);
    void SetHueSaturation(int hue, int saturation);
    // 0..255, top is bright.
    void SetValue(int value);
    int Value() const { return value_; }
  signals:
    void moved(int value);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void PickAt(int y);
    int hue_ = 0;
    int saturation_ = 255;
    int value_ = 255;
};

class ColourPanelGroup : public QObject {
    Q_OBJECT
  public:
    // colour is 0x00BBGGRR.
    using ColourHandler = std::function<void(std::uint32_t colour)>;
    using EditHandler = std::function<void(int channel, int value)>;

    ColourPanelGroup(QWidget* owner, ColourHandler onColour, EditHandler onEdit);

    void SetColour(std::uint32_t colour);
    std::uint32_t Colour() const;

    ColourField* Panel() const { return panel_; }
    ColourTrackBar* TrackBar() const { return trackBar_; }
    // 0 red, 1 green, 2 blue.
    skin::CenterEdit* Edit(int channel) const { return edits_[static_cast<std::size_t>(channel)]; }

    // The value an edit holds for `text`: below 0 is 0, above 255 is 255, not a number -1.
    static int ClampedValue(const QString& text, QString* shown);

  private:
    void FromPicker();
    void FromEdit(int channel);
    void ShowColour(bool edits);

    QColor colour_{Qt::red};
    ColourField* panel_;
    ColourTrackBar* trackBar_;
    std::array<skin::CenterEdit*, 3> edits_{};
    ColourHandler onColour_;
    EditHandler onEdit_;
    bool updating_ = false;
};

}  // namespace vt
