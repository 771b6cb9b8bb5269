// One change of the stores, made as ulvo95's options window and File menu
// make it, in a process of its own that a test can stop at any step:
//
//   storechild create NAME | add NAME | load NAME | destroy
//
// on the installation the settings in force name. Ends 0 when the change was
// made, 1 when it had nothing to do, 2 with the error on standard error.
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
        else
            return 64;
    } catch (const lotrix::Error &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 2;
    }
    return store.StoreError() == 0 ? 0 : 1;
}
