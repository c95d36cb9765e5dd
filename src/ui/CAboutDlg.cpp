#include "ui/CAboutDlg.h"

#include "ui/DialogBuilder.h"

#include <QPushButton>

namespace velmar::ui {

namespace {
const QString aboutTemplate = QStringLiteral(":/templates/100.json");
constexpr int okButton = 1;
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    BuildDialog(LoadDialogTemplate(aboutTemplate), *this);
    connect(Control<QPushButton>(*this, okButton), &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAboutBox(QWidget* window)
{
    CAboutDlg box(window);
    box.exec();
}

} // namespace velmar::ui
