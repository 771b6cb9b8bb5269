/*
 * Lays out five buttons and ties each to a fixed action. The first three hand a command line to
 * the function given to the constructor, the fourth opens a window of its own and the fifth reads
 * the barcode formats from the shared database.
 */
#include "scambo/import/frmtestform.h"

#include "resources/strings/ids/import.h"
#include "resources/strings/stringtable.h"
#include "scambo/import/conversions.h"
#include "scambo/import/transcodingwindows.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/sharedstate.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::import;

} // namespace

frmTestForm::frmTestForm(std::function<void(const QString &)> runCommandLine)
    : m_run(std::move(runCommandLine))
{
    setObjectName(QStringLiteral("frmTestForm"));
    setWindowTitle(LoadResString(kStrTestFormCaption));
    const int captions[5] = {kStrMigration, kStrStoreMigration, kStrCarcassImport, kStrFlagTranscoding, kStrCommand5};
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 5; ++i) {
        Command[i] = new QPushButton(LoadResString(captions[i]), this);
        Command[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        layout->addWidget(Command[i]);
    }
    const QString lines[3] = {QStringLiteral("/A Migrazione_Dati"), QStringLiteral("/A Migrazione_ESERCENTI"),
                              QStringLiteral("/A IMPORTA_CARCASSA")};
    // Each lambda keeps its own copy of the line, because the array is gone when the constructor
    // returns. Captions and lines are paired by index, so their order must match: Command[2] runs
    // "/A IMPORTA_CARCASSA".
    for (int i = 0; i < 3; ++i) {
        connect(Command[i], &QPushButton::clicked, this, [this, line = lines[i]] { guarded([&] { m_run(line); }); });
    }
    connect(Command[3], &QPushButton::clicked, this, [] {
        // The window has no parent, so WA_DeleteOnClose is what frees it, and it can outlive this
        // one.
        auto *window = new frmTrascFlag(0);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    connect(Command[4], &QPushButton::clicked, this, [] {
        guarded([] {
            BarcodeFormats formats;
            formats.load(shared().gDatabase);
            (void)formats.format(1);
            (void)formats.length(1);
        });
    });
    adjustSize();
}

} // namespace ulvo::scambo::import
