#include "window/CAboutDlg.h"

#include "data/AboutBoxId.h"

namespace velmar::window {

void CAboutDlg::OnClick(int id)
{
    if (id == AboutBoxId::okButton)
        window_->Close(1);
}

} // namespace velmar::window
