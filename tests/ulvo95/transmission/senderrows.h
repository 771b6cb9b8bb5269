#pragma once
// The store of the network rows with the shop's tables filled in, for the
// table senders: the transmission log and the command files as they are
// left, the families in use chosen by unlinking networks, the messages seen.
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/transmission/logrows.h"
#include "tests/ulvo95/transmission/networkrows.h"

#include "ulvo95/core/notifier.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QSqlQuery>

#include <vector>

namespace ulvo::test {

class SenderRowsTest : public NetworkRowsTest
{
protected:
    void SetUp() override
    {
        NetworkRowsTest::SetUp();
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        NetworkRowsTest::TearDown();
    }

    // Networks: 1 and 2 KL, 3 ZT, 4 VELDRA, 5 T422.
    static void unlinkNetworks(const char *hosts)
    {
        run(QStringLiteral("DELETE FROM \"Rete-Reparto\" WHERE IdHostrete IN (%1)").arg(QLatin1String(hosts)));
    }

    static std::vector<LogRow> log() { return logRows(); }

    static std::vector<QString> jobs()
    {
        std::vector<QString> names;
        for (const LogRow &row : log())
            names.push_back(row.command);
        return names;
    }

    QByteArray command(const QString &name) const { return driver.read(QStringLiteral("Com-File/") + name); }

    // Replaces the stand-in driver by a script that keeps a copy of each
    // command file as "seen.<name>" and answers OK.
    void keepCommandFiles() const
    {
        driver.replaceDriver("#!/bin/sh\nfor f in Com-File/*; do cp \"$f\" \"seen.${f#Com-File/}\"; done\n"
                             "printf 'OK,0\\r\\n' > Status.Log\n");
    }

    // Every message shown, for a failure's text.
    std::string seen() const
    {
        std::string all;
        for (const auto &message : notifier.seen)
            all += message.text.toStdString() + "\n";
        return all;
    }

    ulvotest::RecordingNotifier notifier;
};

} // namespace ulvo::test
