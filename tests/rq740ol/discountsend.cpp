// A second program that sends one discount line through the library and runs
// the driver: the other side of the tests of one run at a time across programs.
// Arguments: driver folder, id. Prints the verdict; exit code 0 when the send
// went through, 1 when it failed or was refused.
#include "rq740ol/error.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/streamrecord.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

class Discount : public rq740ol::StreamRecord
{
public:
    Discount()
        : StreamRecord(QStringLiteral("49"))
    {
    }
    void Send(int id)
    {
        AddJob(QStringLiteral("Command.049"), 1);
        StartFile(900);
        WriteRecord({QString::number(id), QStringLiteral("500")});
        SendStream(1);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    rq740ol::Rq740Environment().SetEnvironment(args[1], args[1]);
    try {
        Discount discount;
        discount.Send(args[2].toInt());
        std::printf("%s\n", discount.IsError() ? qPrintable(discount.MessageLog()) : "OK");
        return discount.IsError() ? 1 : 0;
    } catch (const rq740ol::Error &e) {
        std::printf("%s\n", qPrintable(e.message()));
        return 1;
    }
}
