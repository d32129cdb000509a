// Pref over real box files in temp folders: defaults, the key table, write order, the chosen server,
// the awaited first-run flag, the protected password and the lock against a second client.
#include "box_bytes.h"
#include "run_task.h"
#include "store/box_error.h"
#include "store/box_file.h"
#include "store/pref.h"
#include "store/protected_password.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"
#include "store_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;
using namespace zelvan;
using namespace storetest;
using testsupport::runTask;

namespace {

// One text key of Pref: the name it is stored under in the data box, plus its static getter and
// setter. This lets every key be driven by one loop.
struct PrefTextKey {
    const char* name;
    QString (*get)();
    void (*set)(const QString&);
};

struct PrefFlagKey {
    const char* name;
    bool (*get)();
    void (*set)(bool);
};

// Every text key, named as the data file stores it. The setter test expects the file to hold
// exactly these names plus the flag names, so a setter that writes under any other name fails that
// test.
const PrefTextKey kTextKeys[] = {
    {"username", &Pref::username, &Pref::setUsername},
    {"password", &Pref::password, &Pref::setPassword},
    {"status", &Pref::status, &Pref::setStatus},
    {"subscription", &Pref::subscription, &Pref::setSubscription},
    {"pro", &Pref::pro, &Pref::setPro},
    {"full", &Pref::full, &Pref::setFull},
    {"date", &Pref::date, &Pref::setDate},
    {"oprator", &Pref::oprator, &Pref::setOprator},
    {"days", &Pref::days, &Pref::setDays},
    {"version", &Pref::version, &Pref::setVersion},
    {"versionWin", &Pref::versionWin, &Pref::setVersionWin},
    {"link", &Pref::link, &Pref::setLink},
    {"linkWin", &Pref::linkWin, &Pref::setLinkWin},
    {"sure", &Pref::sure, &Pref::setSure},
    {"title_buy", &Pref::title_buy, &Pref::setTitle_buy},
    {"name_buy", &Pref::name_buy, &Pref::setName_buy},
    {"buy", &Pref::buy, &Pref::setBuy},
    {"title_support", &Pref::title_support, &Pref::setTitle_support},
    {"name_support", &Pref::name_support, &Pref::setName_support},
    {"support", &Pref::support, &Pref::setSupport},
    {"not_name", &Pref::not_name, &Pref::setNot_name},
    {"not_text", &Pref::not_text, &Pref::setNot_text},
    {"not_link", &Pref::not_link, &Pref::setNot_link},
    {"not_status", &Pref::not_status, &Pref::setNot_status},
    {"not_users", &Pref::not_users, &Pref::setNot_users},
    {"app_name", &Pref::app_name, &Pref::setApp_name},
    {"app_text", &Pref::app_text, &Pref::setApp_text},
    {"app_logo", &Pref::app_logo, &Pref::setApp_logo},
};

// The boolean keys in the same form. After a fresh open each reads false, and after set(true) each
// reads true.
const PrefFlagKey kFlagKeys[] = {
    {"isLogin", &Pref::isLogin, &Pref::setIsLogin},
    {"isActive", &Pref::isActive, &Pref::setIsActive},
    {"isDay", &Pref::isDay, &Pref::setIsDay},
    {"isGB", &Pref::isGB, &Pref::setIsGB},
    {"isConnectWin", &Pref::isConnectWin, &Pref::setIsConnectWin},
    {"isConnect", &Pref::isConnect, &Pref::setIsConnect},
};

// A distinct non-ASCII value for each key, built from the key's name. A setter that writes under
// another key, or mangles UTF-8, then reads back something different.
QString valueFor(const char* key) {
    return QStringLiteral("مقدار %1").arg(QLatin1String(key));
}

// A complete server record whose id also appears in its name and link, so records with different
// ids describe differently. The delay is fixed at 20.
VPNClass server(const std::string& id) {
    return VPNClass{id, "name " + id, "src", "Germany", "title", "vless://" + id + "@h:443", 20, "mci"};
}

// Each test gets fresh documents and keys folders and a store opened in SetUp. TearDown closes the
// store, so tests that close it themselves open it again before they end.
class PrefTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This registry serves only framesIn. The adapter lets it decode the server records found
        // in the vpnclassbox file.
        registry->registerAdapter(std::make_shared<store::VPNClassAdapter>());
        open();
    }
    void TearDown() override { runTask(Pref::closeStore()); }

    // The store gets both folders. The password key file belongs in the keys folder and never in
    // documents, as the password test checks.
    void open() { runTask(Pref::initializeStore(StoreLocations{m_documents.path(), m_keys.path()})); }
    void reopen() {
        runTask(Pref::closeStore());
        open();
    }
    fs::path documents() const { return m_documents.path().toStdString(); }
    fs::path keys() const { return m_keys.path().toStdString(); }

    /// The frames of a box file as they are on the disk right now.
    std::vector<store::DecodedFrame> framesIn(const std::string& stem) {
        // The stem is the file name as it is on disk, in lowercase ("data", "vpnclassbox"). It is
        // not the box name that the probe takes.
        const Bytes bytes = readFile(documents() / (stem + ".hive"));
        std::vector<store::DecodedFrame> frames;
        // Every decoded frame is kept, superseded ones included, so the counts below see exactly
        // what compaction left in the file.
        store::readFrames(bytes, *registry, [&](store::DecodedFrame&& frame) { frames.push_back(frame); });
        return frames;
    }

    std::shared_ptr<store::AdapterRegistry> registry = std::make_shared<store::AdapterRegistry>();

private:
    QTemporaryDir m_documents;
    QTemporaryDir m_keys;
};

// A fresh folder reads as empty texts and false flags, and opening it already creates all three
// box files before any write.
TEST_F(PrefTest, ANewStoreReadsTheDefaults) {
    for (const PrefTextKey& key : kTextKeys)
        EXPECT_EQ(key.get(), QString()) << key.name;
    for (const PrefFlagKey& key : kFlagKeys)
        EXPECT_FALSE(key.get()) << key.name;
    // fisrtTime reads true on a new store and turns false only once setFisrtTime has stored false.
    EXPECT_TRUE(Pref::fisrtTime());
    EXPECT_FALSE(Pref::vpnClass().has_value());
    for (const char* file : {"data.hive", "appbox.hive", "vpnclassbox.hive"})
        EXPECT_TRUE(fs::exists(documents() / file)) << file;
}

TEST_F(PrefTest, EverySetterWritesItsOwnKeyAndItReadsBackAtOnceAndAfterAReopen) {
    for (const PrefTextKey& key : kTextKeys) {
        key.set(valueFor(key.name));
        EXPECT_EQ(key.get(), valueFor(key.name)) << key.name << " right after the call";
    }
    for (const PrefFlagKey& key : kFlagKeys) {
        key.set(true);
        EXPECT_TRUE(key.get()) << key.name << " right after the call";
    }
    // The store is closed first so the file is read as the store leaves it. The set comparison
    // then shows that each setter wrote its own name and no other.
    runTask(Pref::closeStore());

    std::set<std::string> keysInFile;
    for (const auto& frame : framesIn("data"))
        keysInFile.insert(std::get<std::string>(frame.entry.key));
    std::set<std::string> expected;
    for (const PrefTextKey& key : kTextKeys)
        expected.insert(key.name);
    for (const PrefFlagKey& key : kFlagKeys)
        expected.insert(key.name);
    EXPECT_EQ(keysInFile, expected);

    // Reopening reads everything back from the file, not from memory.
    open();
    for (const PrefTextKey& key : kTextKeys)
        EXPECT_EQ(key.get(), valueFor(key.name)) << key.name << " after a reopen";
    for (const PrefFlagKey& key : kFlagKeys)
        EXPECT_TRUE(key.get()) << key.name << " after a reopen";
    EXPECT_TRUE(Pref::fisrtTime()) << "only setFisrtTime changes it";
}

// Three hundred rounds write six hundred frames. The last round leaves days at "299" and isGB
// false, because 299 is odd. Those values surviving a reopen show that the last write of each key
// won, and fewer than 70 frames show compaction ran.
TEST_F(PrefTest, WritesReachTheFileInCallOrder) {
    for (int i = 0; i < 300; ++i) {
        Pref::setDays(QString::number(i));
        Pref::setIsGB(i % 2 == 0);
    }
    EXPECT_EQ(Pref::days(), "299");
    reopen();
    EXPECT_EQ(Pref::days(), "299");
    EXPECT_FALSE(Pref::isGB());
    EXPECT_LT(framesIn("data").size(), 70u) << "superseded frames are compacted away";
}

// Unlike the plain setters, setFisrtTime returns a task. Once runTask returns, the file already
// holds exactly one frame: the key with the value false.
TEST_F(PrefTest, SetFisrtTimeCompletesOnceTheValueIsInTheFile) {
    runTask(Pref::setFisrtTime());
    EXPECT_FALSE(Pref::fisrtTime());
    const auto frames = framesIn("data");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(store::describeKey(frames[0].entry.key), "\"fisrtTime\"");
    EXPECT_EQ(describe(*frames[0].entry.value), "bool:0");
}

// Only changes reported under kChosenServerKey are counted. The file ends with a single frame
// under key 0, so B replaced A rather than being stored beside it.
TEST_F(PrefTest, SavingTheServerReplacesTheOneRecordUnderKeyZeroAndIsReported) {
    int changes = 0;
    const auto connection = QObject::connect(Pref::settings(), &Settings::changed, [&changes](const QString& key) {
        changes += key == QLatin1String(kChosenServerKey);
    });
    runTask(Pref::setVpnClass(server("A")));
    runTask(Pref::setVpnClass(server("B")));
    // Disconnected before the checks so that later signals, such as those during reopen, do not
    // reach the lambda that holds changes by reference.
    QObject::disconnect(connection);

    EXPECT_EQ(Pref::vpnClass()->id, "B");
    EXPECT_EQ(changes, 3) << "added A, cleared, added B";
    const auto frames = framesIn("vpnclassbox");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(store::describeKey(frames[0].entry.key), "0");
    EXPECT_EQ(describe(*frames[0].entry.value), "server:B|name B|src|Germany|title|vless://B@h:443|20|mci");

    reopen();
    EXPECT_EQ(Pref::vpnClass()->link, "vless://B@h:443");
}

// The server list saves a chosen server without waiting, so saves overlap: whatever the timing, the box
// must end with the last one alone under the key 0, in memory, in the file and after a restart.
TEST_F(PrefTest, OverlappingServerSavesKeepTheLastOneAloneUnderKeyZero) {
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        bool firstAddedBeforeTheNext; // the first save's clear has completed and its add begun
    };
    const Case cases[] = {
        {"second called while the first clears", {"A", "B"}, false},
        {"second called after the first began its add", {"A", "B"}, true},
        {"third called while two are pending", {"A", "B", "C"}, false},
    };
    // The cases share one fixture, so each starts from the record the previous case left. Only the
    // last id of each case must survive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All saves are started before any of them is awaited. A QCoro task runs until its first
        // suspension when it is called, so the saves overlap.
        std::vector<QCoro::Task<void>> saves;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            saves.push_back(Pref::setVpnClass(server(c.ids[i])));
            if (i == 0 && c.firstAddedBeforeTheNext) {
                // Spins until the first save's record appears in memory, which puts the second
                // call after the first save has begun its add.
                ASSERT_TRUE(testsupport::spinUntil([] { return Pref::vpnClass().has_value(); }));
            }
        }
        // Each save is awaited in call order. The checks come only after all of them have
        // finished.
        for (auto& save : saves)
            runTask(std::move(save));
        EXPECT_EQ(Pref::vpnClass()->id, c.ids.back());
        const auto frames = framesIn("vpnclassbox");
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(store::describeKey(frames[0].entry.key), "0");
        // The record must also survive a restart, so it is read again from the file.
        reopen();
        EXPECT_EQ(Pref::vpnClass()->id, c.ids.back());
    }
}

// The password holds ASCII and non-ASCII letters. Every file under documents is searched for it in
// UTF-8 and UTF-16. The single data frame must hold text that starts with the marker, and the key
// file must exist only in the keys folder.
TEST_F(PrefTest, ThePasswordIsStoredOnlyInProtectedForm) {
    const QString password = QStringLiteral("S3cret-رمز-password");
    Pref::setPassword(password);
    EXPECT_EQ(Pref::password(), password);
    runTask(Pref::closeStore());

    for (const auto& entry : fs::recursive_directory_iterator(documents())) {
        const Bytes bytes = readFile(entry.path());
        EXPECT_FALSE(containsBytes(bytes, password.toStdString())) << entry.path();
        // The UTF-16 form of the password, two bytes per unit in host order, mirroring the UTF-8
        // search above.
        const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
        EXPECT_FALSE(containsBytes(bytes, utf16.toStdString())) << entry.path();
    }
    const auto frames = framesIn("data");
    ASSERT_EQ(frames.size(), 1u);
    // rfind at position 0 tests for a prefix: the described value must begin with "text:" followed
    // by the marker.
    EXPECT_EQ(describe(*frames[0].entry.value).rfind("text:" + store::kProtectedPasswordMarker.toStdString(), 0),
              0u);
    EXPECT_TRUE(fs::exists(keys() / "password.key"));
    EXPECT_FALSE(fs::exists(documents() / "password.key"));

    open();
    EXPECT_EQ(Pref::password(), password);
    // Setting an empty password must read back empty on the reopened store.
    Pref::setPassword(QString()); // signing out
    EXPECT_EQ(Pref::password(), QString());
}

// Each case writes a data file holding one password frame straight to disk while the store is
// closed, then opens the store. Only values that cannot be restored read as empty.
TEST_F(PrefTest, StoredPasswordsOfOlderClientsAndOfOtherKeys) {
    runTask(Pref::closeStore());
    // A marked Base64 value that no key in this keys folder protected, so restoring it fails.
    const QString foreign =
        store::kProtectedPasswordMarker + "AAWYSmXOEpgJLNqSKN3LNaKSXjDILDHQUEvqFzeeFl4oDQYbZOSeGrq=";
    struct Case {
        const char* name;
        QString stored;
        QString read;
    };
    const Case cases[] = {
        {"plain text left by an older client", "legacy-plain", "legacy-plain"},
        {"protected under another key", foreign, QString()},
        {"marker without Base64", store::kProtectedPasswordMarker + "%%%", QString()},
    };
    for (const Case& c : cases) {
        writeFile(documents() / "data.hive",
                  frameOf(concat({textKey("password"), textValue(c.stored.toStdString())})));
        open();
        EXPECT_EQ(Pref::password(), c.read) << c.name;
        runTask(Pref::closeStore());
    }
    // Left open so that TearDown has a store to close.
    open();
}

// runOpenProbe opens a box from another process. An exit code of 3 means the box is locked
// elsewhere, and 0 means the probe opened it. The boxes are named as the probe takes them, not by
// their file names.
TEST_F(PrefTest, ASecondClientCannotOpenTheStoreWhileItIsOpen) {
    for (const char* box : {"data", "appBox", "vpnClassBox"})
        EXPECT_EQ(runOpenProbe(documents(), box), 3) << box;
    runTask(Pref::closeStore());
    for (const char* box : {"data", "appBox", "vpnClassBox"})
        EXPECT_EQ(runOpenProbe(documents(), box), 0) << box;
    open();
}

TEST_F(PrefTest, AnUnreadableServerRecordFailsTheOpeningAndReleasesEveryBox) {
    runTask(Pref::closeStore());
    // A record without field 4 (the title).
    writeFile(documents() / "vpnclassbox.hive", frameOf(concat({integerKey(0), {32, 1, 0}, textValue("id")})));
    // The failed opening throws BoxError and leaves no box locked, so the probe opens the data box
    // with exit code 0.
    EXPECT_THROW(open(), store::BoxError);
    EXPECT_EQ(runOpenProbe(documents(), "data"), 0);
    EXPECT_EQ(Pref::username(), QString()) << "reads of a store that failed to open give the defaults";
    // Removing the bad file lets the fixture open a working store for TearDown.
    fs::remove(documents() / "vpnclassbox.hive");
    open();
}

} // namespace
