// korvel-sign: makes the key pair, signs and checks the client's installer (Ed25519,
// detached signature FILE.sig). The secret key stays with whoever publishes; the server
// only serves the file and its signature.
//
//   korvel-sign --generate-key DIR                 DIR/public.hex, DIR/secret.key (owner only)
//   korvel-sign --sign FILE --key SECRET           writes FILE.sig
//   korvel-sign --verify FILE --public-key HEX     exit 0 when FILE.sig matches
//
// Plain C++ on libsodium alone: the build also compiles it at configure time to make the
// development key pair.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int fail(const std::string &message)
{
    std::fprintf(stderr, "korvel-sign: %s\n", message.c_str());
    return 1;
}

int usage()
{
    std::fputs("Kullanım:\n"
               "  korvel-sign --generate-key KLASÖR\n"
               "  korvel-sign --sign DOSYA --key GİZLİ_ANAHTAR\n"
               "  korvel-sign --verify DOSYA --public-key ONALTILIK\n",
               stderr);
    return 2;
}

bool readFile(const std::string &path, std::vector<unsigned char> &out)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    unsigned char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Written under a temporary name and renamed, so a reader never sees half a file.
bool writeFile(const std::string &path, const unsigned char *data, size_t size, mode_t mode)
{
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t w = ::write(fd, data + done, size - done);
        if (w < 0 && errno == EINTR)
            continue;
        ok = w > 0;
        if (ok)
            done += size_t(w);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

int generateKey(const std::string &dir)
{
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("klasör oluşturulamadı: " + dir);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, pk, sizeof pk);
    const std::string line = std::string(hex) + "\n";
    const bool ok =
        writeFile(dir + "/secret.key", sk, sizeof sk, 0600) &&
        writeFile(dir + "/public.hex", reinterpret_cast<const unsigned char *>(line.data()), line.size(), 0644);
    sodium_memzero(sk, sizeof sk);
    if (!ok)
        return fail("anahtar dosyaları yazılamadı: " + dir);
    std::printf("%s\n", hex);
    return 0;
}

int sign(const std::string &file, const std::string &keyPath)
{
    std::vector<unsigned char> sk, data;
    if (!readFile(keyPath, sk) || sk.size() != crypto_sign_SECRETKEYBYTES)
        return fail("gizli anahtar okunamadı ya da geçersiz: " + keyPath);
    if (!readFile(file, data))
        return fail("dosya okunamadı: " + file);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, data.data(), data.size(), sk.data());
    sodium_memzero(sk.data(), sk.size());
    if (!writeFile(file + ".sig", sig, sizeof sig, 0644))
        return fail("imza yazılamadı: " + file + ".sig");
    return 0;
}

int verify(const std::string &file, const std::string &publicHex)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    size_t length = 0;
    if (publicHex.size() != 2 * sizeof pk ||
        sodium_hex2bin(pk, sizeof pk, publicHex.c_str(), publicHex.size(), nullptr, &length, nullptr) != 0 ||
        length != sizeof pk)
        return fail("açık anahtar 64 onaltılık rakam olmalı");
    std::vector<unsigned char> data, sig;
    if (!readFile(file, data))
        return fail("dosya okunamadı: " + file);
    if (!readFile(file + ".sig", sig) || sig.size() != crypto_sign_BYTES)
        return fail("imza okunamadı ya da geçersiz: " + file + ".sig");
    if (crypto_sign_verify_detached(sig.data(), data.data(), data.size(), pk) != 0)
        return fail("imza doğrulanamadı: " + file);
    std::puts("imza doğru");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (sodium_init() < 0)
        return fail("libsodium başlatılamadı");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--generate-key")
        return generateKey(args[1]);
    if (args.size() == 4 && args[0] == "--sign" && args[2] == "--key")
        return sign(args[1], args[3]);
    if (args.size() == 4 && args[0] == "--verify" && args[2] == "--public-key")
        return verify(args[1], args[3]);
    return usage();
}
