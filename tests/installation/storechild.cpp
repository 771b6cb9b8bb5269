// One change of the stores, made as ulvo95's options window and File menu
// make it, in a process of its own that a test can stop at any step:
//
//   storechild create NAME | add NAME | load NAME | destroy | retry NAME
//
// on the installation the settings in force name. Ends 0 when the change was
// made, 1 when it had nothing to do, 2 with the error on standard error.
// "retry" loads NAME twice in one process, as the File menu's "Apri
// esercente" chosen again after a failed switch, with no start in between:
// the first under the faults of ULVO_RENAME_FAIL_FROM, the second without;
// it says on standard output what the second settled first, and ends as the
// second.
#include "lotrix/error.h"
#include "lotrix/multistore.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return 64;
    lotrix::MultiStore store;
    store.setUlvoDir(platform::SettingsStore().value(QStringLiteral("Environment"), QStringLiteral("Ulvo95D")));
    const QString name = args.value(1);
    try {
        if (args[0] == QLatin1String("create"))
            store.Create(name);
        else if (args[0] == QLatin1String("add"))
            store.Add(name);
        else if (args[0] == QLatin1String("load"))
            store.Load(name);
        else if (args[0] == QLatin1String("destroy"))
            store.Destroy();
        else if (args[0] == QLatin1String("retry")) {
            try {
                store.Load(name);
            } catch (const ulvo::Error &e) {
                std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
            }
            qunsetenv("ULVO_RENAME_FAIL_FROM");
            store.Load(name);
            std::printf("%s\n", qUtf8Printable(store.Settled()));
        }
        else
            return 64;
    } catch (const ulvo::Error &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 2;
    }
    return store.StoreError() == 0 ? 0 : 1;
}
