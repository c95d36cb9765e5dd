// The dialog the editor's start-up is measured against: the kinds and counts
// of widgets of the main window, built in code, with Qt's default font and
// nothing else: no template, no translator, no collator, no resources. It
// shows itself and waits to be closed.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int lineEdits = 13;
constexpr int checkBoxes = 18;
constexpr int comboBoxes = 5;
constexpr int comboEntries = 48;
constexpr int listBoxes = 1;
constexpr int pushButtons = 7;
constexpr int labels = 12;
constexpr int groupBoxes = 9;

// Places widgets in rows across the dialog, as many to a row as fit.
class Rows {
public:
    void place(QWidget* widget, int width, int height)
    {
        if (x_ + width > dialogWidth) {
            x_ = margin;
            y_ += rowHeight_ + margin;
            rowHeight_ = 0;
        }
        widget->setGeometry(x_, y_, width, height);
        x_ += width + margin;
        rowHeight_ = std::max(rowHeight_, height);
    }
    int bottom() const { return y_ + rowHeight_ + margin; }

    static constexpr int dialogWidth = 760;

private:
    static constexpr int margin = 6;
    int x_ = margin;
    int y_ = margin;
    int rowHeight_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("bare dialog"));
    Rows rows;
    for (int i = 0; i < groupBoxes; ++i)
        rows.place(new QGroupBox(QStringLiteral("Group %1").arg(i + 1), &dialog), 80, 24);
    for (int i = 0; i < labels; ++i)
        rows.place(new QLabel(QStringLiteral("Label %1").arg(i + 1), &dialog), 56, 20);
    for (int i = 0; i < lineEdits; ++i)
        rows.place(new QLineEdit(&dialog), 56, 22);
    for (int i = 0; i < checkBoxes; ++i)
        rows.place(new QCheckBox(QStringLiteral("Box %1").arg(i + 1), &dialog), 72, 20);
    for (int i = 0; i < comboBoxes; ++i) {
        auto* combo = new QComboBox(&dialog); // a drop-down list: not editable
        for (int entry = 0; entry < comboEntries; ++entry)
            combo->addItem(QStringLiteral("Entry %1").arg(entry + 1), entry);
        rows.place(combo, 100, 24);
    }
    for (int i = 0; i < listBoxes; ++i)
        rows.place(new QListWidget(&dialog), 120, 80);
    for (int i = 0; i < pushButtons; ++i)
        rows.place(new QPushButton(QStringLiteral("Button %1").arg(i + 1), &dialog), 90, 26);
    dialog.setFixedSize(Rows::dialogWidth, rows.bottom());
    dialog.show();
    return app.exec();
}
