// Save slots in the Saves folder: creation of the folder, replacement, refused
// names, listing, deletion, and saves killed in the middle of a write.
#include "savedgames.h"
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using namespace estatica;
using namespace estatica::test;

namespace {

class Slots : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString work() const { return dir.path(); }
    QString saves() const { return dir.filePath(kSavesFolder); }
    QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList everyFile() const
    {
        return QDir(saves()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_F(Slots, FirstSaveCreatesTheFolderAndLaterSavesReplace)
{
    ASSERT_FALSE(QDir(saves()).exists());
    const QByteArray a = encodeSavedGame(gameInTheMiddle());
    ASSERT_FALSE(SaveGame(work(), QStringLiteral("Вечер"), a));
    EXPECT_EQ(fileBytes(dir.filePath("Saves/Вечер.smg")), a);
    GameState other = gameInTheMiddle();
    other.player(1).Money = 7;
    const QByteArray b = encodeSavedGame(other);
    ASSERT_FALSE(SaveGame(work(), QStringLiteral("Вечер"), b));
    EXPECT_EQ(fileBytes(dir.filePath("Saves/Вечер.smg")), b);
    EXPECT_EQ(everyFile(), QStringList{"Вечер.smg"}); // no temporary file stays behind
    const auto read = readSlot(work(), QStringLiteral("Вечер"));
    ASSERT_TRUE(std::holds_alternative<QByteArray>(read));
    EXPECT_EQ(std::get<QByteArray>(read), b);
}

TEST_F(Slots, RefusedNamesTouchNothing)
{
    // A file outside the folder that a parent-folder name would reach.
    QFile outside(dir.filePath("victim.smg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("keep");
    outside.close();
    ASSERT_TRUE(QDir(work()).mkdir(kSavesFolder));
    for (const QString &bad : {QStringLiteral("../victim"), QStringLiteral("a/b"),
                               QStringLiteral(".."), QStringLiteral(".hidden"), QString()}) {
        EXPECT_EQ(SaveGame(work(), bad, "x"), SlotError::BadName) << bad.toStdString();
        EXPECT_EQ(deleteSlot(work(), bad), SlotError::BadName);
        const auto read = readSlot(work(), bad);
        ASSERT_TRUE(std::holds_alternative<SlotError>(read));
        EXPECT_EQ(std::get<SlotError>(read), SlotError::BadName);
    }
    EXPECT_EQ(fileBytes(dir.filePath("victim.smg")), QByteArray("keep"));
    EXPECT_TRUE(everyFile().isEmpty());
}

TEST_F(Slots, AFailedSaveIsReportedAndKeepsNothingHalfWritten)
{
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(saves());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(SaveGame(work(), QStringLiteral("a"), "x"), SlotError::CannotCreateFolder);
    ASSERT_TRUE(QFile::remove(saves()));
    // A folder where the slot's file should be: the file cannot be written.
    ASSERT_TRUE(QDir(work()).mkpath("Saves/b.smg"));
    EXPECT_EQ(SaveGame(work(), QStringLiteral("b"), "x"), SlotError::CannotWrite);
    EXPECT_EQ(everyFile(), QStringList());
    EXPECT_EQ(deleteSlot(work(), QStringLiteral("b")), SlotError::CannotWrite);
    EXPECT_TRUE(QDir(dir.filePath("Saves/b.smg")).exists());
}

TEST_F(Slots, LinksInTheFolderAreNeitherFollowedNorListed)
{
    QFile outside(dir.filePath("secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("keep");
    outside.close();
    ASSERT_TRUE(QDir(work()).mkdir(kSavesFolder));
    ASSERT_TRUE(QFile::link(dir.filePath("secret.txt"), dir.filePath("Saves/link.smg")));
    EXPECT_TRUE(listSlots(work()).isEmpty());
    const auto read = readSlot(work(), QStringLiteral("link"));
    ASSERT_TRUE(std::holds_alternative<SlotError>(read));
    EXPECT_EQ(std::get<SlotError>(read), SlotError::CannotRead);
    EXPECT_EQ(SaveGame(work(), QStringLiteral("link"), "overwritten"), SlotError::CannotWrite);
    EXPECT_EQ(fileBytes(dir.filePath("secret.txt")), QByteArray("keep"));
    // Deleting removes the link itself.
    EXPECT_FALSE(deleteSlot(work(), QStringLiteral("link")));
    EXPECT_EQ(fileBytes(dir.filePath("secret.txt")), QByteArray("keep"));
    EXPECT_TRUE(everyFile().isEmpty());
}

TEST_F(Slots, ListingAndDeleting)
{
    EXPECT_TRUE(listSlots(work()).isEmpty()); // no folder: an empty listing
    ASSERT_TRUE(QDir(work()).mkdir(kSavesFolder));
    for (const char *name : {"b.smg", "A.smg", "v.1.smg", "upper.SMG", "note.txt", ".hidden.smg"}) {
        QFile f(QDir(saves()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(saves()).mkdir("folder.smg"));
    EXPECT_EQ(listSlots(work()), (QStringList{"A", "b", "v.1"}));
    EXPECT_FALSE(deleteSlot(work(), QStringLiteral("b")));
    EXPECT_FALSE(deleteSlot(work(), QStringLiteral("b"))); // missing: no error
    EXPECT_EQ(listSlots(work()), (QStringList{"A", "v.1"}));
}

// The table killed in the middle of its saves, many times: whatever moment the kill
// comes, every slot file is a whole save that reads back.
TEST_F(Slots, KilledInTheMiddleOfSavesLeavesEveryFileWhole)
{
    QRandomGenerator random(20261221);
    int kills = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess hammer;
        hammer.start(QStringLiteral(ESTATICA_SAVEHAMMER), {work()});
        ASSERT_TRUE(hammer.waitForStarted(5000));
        ASSERT_TRUE(hammer.waitForReadyRead(10000)) << "the helper never reported saving";
        // Saving is in full swing: kill it at a moment of its writes.
        QThread::usleep(random.bounded(200, 20000));
        if (hammer.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(hammer.processId()), SIGKILL);
            ++kills;
        }
        ASSERT_TRUE(hammer.waitForFinished(5000));
        const QStringList slotNames = listSlots(work());
        ASSERT_EQ(slotNames, (QStringList{"slot0", "slot1", "slot2"}));
        for (const QString &name : slotNames) {
            const auto bytes = readSlot(work(), name);
            ASSERT_TRUE(std::holds_alternative<QByteArray>(bytes));
            const auto parsed = parseSavedGame(std::get<QByteArray>(bytes));
            const auto *error = std::get_if<SaveFileError>(&parsed);
            ASSERT_FALSE(error) << name.toStdString() << ": " << error->message.toStdString();
        }
        // A temporary file cut off by the kill is never a slot.
        for (const QString &file : everyFile()) {
            if (!file.endsWith(kSaveExtension)) {
                EXPECT_FALSE(listSlots(work()).contains(file));
            }
        }
    }
    EXPECT_GE(kills, 10);
}

} // namespace
