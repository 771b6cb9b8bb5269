#pragma once
// A folder of hand-written driver files, and the stand-in driver run on it as
// the library runs it: with the folder as working directory.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace vx::test {

class RelayFolder : public ::testing::Test
{
protected:
    RelayFolder() { QDir(dir.path()).mkdir(QStringLiteral("Com-File")); }

    void Write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray Read(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // What the driver printed.
    QByteArray Run(const QStringList &arguments = {}) const
    {
        QProcess relay;
        relay.setWorkingDirectory(dir.path());
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"), arguments);
        EXPECT_TRUE(relay.waitForFinished(30000));
        return relay.readAllStandardOutput();
    }

    QByteArray Dump() const { return Run({QStringLiteral("--dump")}); }

    QTemporaryDir dir;
};

} // namespace vx::test
