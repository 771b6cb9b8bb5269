// Vx_Close and Vx_Open, the driver's companions: started before and after a
// driver run when receipts are collected. The stand-in records that it ran.
#include "driver/companionlog.h"
#include "driver/productversion.h"

#include <QDir>

int main()
{
    vx::KeepProductVersion();
    vx::AppendCompanionLog(QDir::currentPath(), QStringLiteral(VX_PROGRAM));
    return 0;
}
