/*
 * Builds the About box from its JSON template and wires OK to accept; ShowAboutBox runs one
 * modally on the stack until it closes.
 */
#include "ui/CAboutDlg.h"

#include "data/AboutBoxId.h"
#include "ui/DialogBuilder.h"

#include <QPushButton>

namespace velmar::ui {

namespace {
const QString aboutTemplate = QStringLiteral(":/templates/about-box.json");
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    BuildDialog(LoadDialogTemplate(aboutTemplate), *this);
    connect(Control<QPushButton>(*this, AboutBoxId::okButton), &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAboutBox(QWidget* window)
{
    CAboutDlg box(window);
    box.exec();
}

} // namespace velmar::ui
