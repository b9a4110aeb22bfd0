#include "ConnectActions.h"

#include "basOraCommon.h"
#include "frmSelectConnect.h"

std::optional<QString> LoginAction() {
    frmSelectConnect& dialog = frmSelectConnect::instance();
    dialog.exec();
    if (dialog.Canceled()) return std::nullopt;
    return gHostString;
}

void CloseSessionAction() { OraClose(); }
