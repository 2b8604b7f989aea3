// SHA256_Transform is deprecated, yet it is the one way to the block
// function alone: the digest interface costs as much again per round.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "platform/pagekey.h"

#include "platform/pbkdf2rounds.h"

#include <sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <QFile>
#include <QHash>
#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace lodrix {

namespace {

constexpr int kDigest = 32;
constexpr int kBlock = 64;
constexpr int kSaltLength = 16;
// The cipher's number in the library's table of ciphers.
constexpr int kChaCha20 = 3;

void storeBigEndian(unsigned char* out, const SHA256_CTX& state)
{
    for (int i = 0; i < 8; ++i) {
        const unsigned v = state.h[i];
        out[4 * i] = static_cast<unsigned char>(v >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(v >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(v >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(v);
    }
}

// HMAC's inner and outer states after their key block, computed once.
struct HmacStates {
    SHA256_CTX inner;
    SHA256_CTX outer;
};

HmacStates hmacStates(const QByteArray& password)
{
    unsigned char key[kBlock] = {};
    if (password.size() > kBlock)
        SHA256(reinterpret_cast<const unsigned char*>(password.constData()), size_t(password.size()), key);
    else
        std::memcpy(key, password.constData(), size_t(password.size()));
    unsigned char ipad[kBlock], opad[kBlock];
    for (int i = 0; i < kBlock; ++i) {
        ipad[i] = key[i] ^ 0x36;
        opad[i] = key[i] ^ 0x5c;
    }
    HmacStates s;
    SHA256_Init(&s.inner);
    SHA256_Update(&s.inner, ipad, kBlock);
    SHA256_Init(&s.outer);
    SHA256_Update(&s.outer, opad, kBlock);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(ipad, sizeof ipad);
    OPENSSL_cleanse(opad, sizeof opad);
    return s;
}

// The first round, HMAC of the salt and the block number 1.
void firstRound(const HmacStates& s, const QByteArray& salt, unsigned char* u)
{
    static const unsigned char kBlockOne[4] = {0, 0, 0, 1};
    SHA256_CTX c = s.inner;
    SHA256_Update(&c, salt.constData(), size_t(salt.size()));
    SHA256_Update(&c, kBlockOne, sizeof kBlockOne);
    SHA256_Final(u, &c);
    c = s.outer;
    SHA256_Update(&c, u, kDigest);
    SHA256_Final(u, &c);
}

// Every later round hashes one digest after a key block: one padded block
// each for the inner and the outer hash, laid out once.
void laterRounds(const HmacStates& s, int iterations, unsigned char* u, unsigned char* t)
{
    unsigned char block[kBlock] = {};
    block[kDigest] = 0x80;
    constexpr int kBits = (kBlock + kDigest) * 8;
    block[kBlock - 2] = static_cast<unsigned char>(kBits >> 8);
    block[kBlock - 1] = static_cast<unsigned char>(kBits & 0xff);
    for (int n = 1; n < iterations; ++n) {
        std::memcpy(block, u, kDigest);
        SHA256_CTX c = s.inner;
        SHA256_Transform(&c, block);
        storeBigEndian(block, c);
        c = s.outer;
        SHA256_Transform(&c, block);
        storeBigEndian(u, c);
        for (int i = 0; i < kDigest; ++i)
            t[i] ^= u[i];
    }
    OPENSSL_cleanse(block, sizeof block);
}

struct DerivedKeys {
    std::mutex mutex;
    // By password, salt and rounds: the key, derived or being derived.
    QHash<QByteArray, std::shared_future<QByteArray>> keys;
};

DerivedKeys& derivedKeys()
{
    static auto* keys = new DerivedKeys;  // connections close during static destruction
    return *keys;
}

std::atomic<int> derivationCount{0};

// A derivation made or under way is taken or waited for, never run twice.
QByteArray derivedOnce(const QByteArray& password, const QByteArray& salt, int iterations)
{
    const QByteArray id = QByteArray::number(iterations) + '\n' + salt + password;
    DerivedKeys& cache = derivedKeys();
    std::promise<QByteArray> derived;
    std::shared_future<QByteArray> made;
    {
        const std::lock_guard lock(cache.mutex);
        if (const auto it = cache.keys.constFind(id); it != cache.keys.cend())
            made = *it;
        else
            cache.keys.insert(id, derived.get_future().share());
    }
    if (made.valid())
        return made.get();
    derivationCount.fetch_add(1, std::memory_order_relaxed);
    try {
        const QByteArray key = pbkdf2Sha256(password, salt, iterations);
        derived.set_value(key);
        return key;
    } catch (...) {
        // Those waiting get the failure; the next to ask derives again.
        derived.set_exception(std::current_exception());
        const std::lock_guard lock(cache.mutex);
        cache.keys.remove(id);
        throw;
    }
}

// The salt, or nothing for a new or plain file.
QByteArray saltOf(QByteArray head)
{
    if (head.size() != kSaltLength || head == QByteArray("SQLite format 3", kSaltLength))
        return {};
    return head;
}

// The salt the cipher keeps in the file's first bytes, read through the
// connection's own file (never a descriptor of ours, whose closing would
// drop the process's locks on the file).
QByteArray fileSalt(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return {};
    QByteArray salt(kSaltLength, '\0');
    if (file->pMethods->xRead(file, salt.data(), kSaltLength, 0) != SQLITE_OK)
        return {};
    return saltOf(salt);
}

// The same for a file no connection has open yet, read through SQLite's own
// file layer: closing its file while this process holds locks on it keeps
// the descriptor until they go, where closing one of ours would drop them.
QByteArray fileSalt(const QString& fileName)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs)
        return {};
    QByteArray path(vfs->mxPathname + 1, '\0');
    if (vfs->xFullPathname(vfs, QFile::encodeName(fileName).constData(), int(path.size()), path.data()) != SQLITE_OK)
        return {};
    std::vector<char> storage(size_t(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int flags = 0;
    if (vfs->xOpen(vfs, path.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK)
        return {};
    QByteArray salt(kSaltLength, '\0');
    const bool read = file->pMethods->xRead(file, salt.data(), kSaltLength, 0) == SQLITE_OK;
    file->pMethods->xClose(file);
    return read ? saltOf(salt) : QByteArray();
}

// How many rounds the cipher of `db` (or, with none, of a new connection)
// derives its key with, when it derives it as pbkdf2Sha256 does; else 0.
int derivationRounds(sqlite3* db)
{
    if (sqlite3mc_config(db, "cipher", -1) != kChaCha20)
        return 0;
    if (sqlite3mc_config_cipher(db, "chacha20", "legacy", -1) != 0
        || sqlite3mc_config_cipher(db, "chacha20", "plaintext_header_size", -1) != 0)
        return 0;
    return sqlite3mc_config_cipher(db, "chacha20", "kdf_iter", -1);
}

QByteArray rawKey(int rounds, const QByteArray& salt, const QByteArray& password)
{
    if (rounds <= 0 || salt.isEmpty())
        return password;
    return QByteArray("raw:") + derivedOnce(password, salt, rounds);
}

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    const HmacStates s = hmacStates(password);
    unsigned char u[kDigest];
    unsigned char t[kDigest];
    firstRound(s, salt, u);
    std::memcpy(t, u, kDigest);
    if (hasShaExtensions())
        pbkdf2LaterRoundsOnSha(s.inner.h, s.outer.h, iterations, u, t);
    else
        laterRounds(s, iterations, u, t);
    const QByteArray key(reinterpret_cast<const char*>(t), kDigest);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
    return key;
}

void derivePageKeyAhead(const QString& fileName, const QByteArray& password)
{
    const int rounds = derivationRounds(nullptr);
    if (rounds <= 0 || password.isEmpty())
        return;
    // Detached: the connection waits for the key itself, not for the thread.
    std::thread([fileName, password, rounds] {
        try {
            if (const QByteArray salt = fileSalt(fileName); !salt.isEmpty())
                derivedOnce(password, salt, rounds);
        } catch (...) {
            // Out of memory: the connection derives the key when it gets there.
        }
    }).detach();
}

QByteArray connectionKey(sqlite3* db, const QByteArray& password)
{
    const int rounds = derivationRounds(db);
    if (rounds <= 0)
        return password;
    return rawKey(rounds, fileSalt(db), password);
}

QByteArray attachKey(sqlite3* db, const QString& fileName, const QByteArray& password)
{
    return rawKey(derivationRounds(db), fileSalt(fileName), password);
}

int pageKeyDerivations()
{
    return derivationCount.load(std::memory_order_relaxed);
}

}  // namespace lodrix
