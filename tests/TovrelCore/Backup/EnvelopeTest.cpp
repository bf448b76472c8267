/*
 * Checks the encrypted backup envelope from both sides: its byte layout, the order in which bad
 * input is refused, reading it from a file in pieces, and exchange with programs that know only
 * the format. Most tests seal a short text with the lowest iteration count, spoil one thing and
 * compare the error kind that kindOf catches. headerWith builds envelopes whose header is chosen
 * freely but whose contents are not authentic. The last two tests go through a whole store, one
 * importing a foreign envelope and one handing exported files to a Python reader.
 */
#include <fcntl.h>
#include <gmock/gmock.h>

#include "HistoryFixture.h"
#include "Support/Core/ChildProcess.h"
#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Base/ByteSource.h"
#include "TovrelCore/Base/Bytes.h"
#include "TovrelCore/Base/FileDescriptor.h"
#include "TovrelCore/Base/Json.h"

namespace quellio {
namespace {

namespace envelope = EncryptedBackupEnvelope;
using Kind = EncryptedBackupError::Kind;
// The lowest accepted count keeps key derivation quick, which matters where a test opens an
// envelope once for every changed byte.
constexpr std::uint32_t kFast = envelope::kMinIterations;

// Runs the action and gives back the kind of the envelope error it throws. An exception of another
// type is not caught here and fails the test by itself.
Kind kindOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EncryptedBackupError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "nothing was thrown";
    // Some value has to be returned after the failure is recorded; this kind is one that no caller
    // in this file expects, so the comparison fails too.
    return Kind::passphraseRequired;
}

// Joins two digits into one byte, so "54" gives 0x54. The digits must be hexadecimal, because the
// result of hexDigitValue is dereferenced unchecked, and a single digit left over at the end is
// ignored.
Bytes fromHex(std::string_view digits) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes += static_cast<char>(*hexDigitValue(digits[i]) << 4 | *hexDigitValue(digits[i + 1]));
    }
    return bytes;
}

// Builds the shortest envelope that passes the length check: 10 bytes of fixed fields, 28 for salt
// and nonce, and 16 for the tag, 54 in all with no ciphertext. The filler is no real tag, so this
// serves only for checks made before decryption.
Bytes headerWith(std::uint8_t version, std::uint8_t kdf, std::uint32_t iterations) {
    Bytes bytes = "TVEB";
    bytes += static_cast<char>(version);
    bytes += static_cast<char>(kdf);
    // The count is written with its highest byte first: 100000 is 0x000186a0 and becomes 00 01 86
    // a0.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(iterations >> shift);
    return bytes + Bytes(28 + 16, '\x5a');
}

TEST(Envelope, SealsWithTheDocumentedLayoutAndOpensOnlyTheWholeAuthenticText) {
    const Bytes sealed = envelope::encrypt("plain text", "pass", kFast);
    // The header takes 38 bytes and the tag 16, which makes 54; the ciphertext is as long as the
    // plaintext, here 10 bytes.
    ASSERT_EQ(sealed.size(), 54u + 10u);
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end.
    EXPECT_EQ(sealed.substr(0, 10), Bytes("TVEB\x01\x01\x00\x01\x86\xa0", 10));
    EXPECT_EQ(envelope::decrypt(sealed, "pass"), "plain text");
    const envelope::Header header = envelope::parseHeader(sealed);
    EXPECT_EQ(header.iterations, kFast);
    EXPECT_EQ(header.salt, sealed.substr(10, 16));
    EXPECT_EQ(header.nonce, sealed.substr(26, 12));

    const Bytes again = envelope::encrypt("plain text", "pass", kFast);
    // These are salt, nonce, ciphertext and tag. The same text and passphrase must give new values
    // for each, since a nonce used twice with one key breaks the protection of GCM.
    for (const auto& [offset, length] : {std::pair{10, 16}, {26, 12}, {38, 10}, {48, 16}}) {
        EXPECT_NE(again.substr(offset, length), sealed.substr(offset, length)) << offset;
    }

    const Bytes empty = envelope::encrypt("", "pass", kFast);
    EXPECT_EQ(empty.size(), 54u);
    EXPECT_EQ(envelope::decrypt(empty, "pass"), "");
}

// The three causes share one error kind, so the error does not tell a wrong passphrase from a
// damaged file.
TEST(Envelope, AnyChangedByteWrongPassphraseOrCutTagFailsAuthenticationAlike) {
    const Bytes sealed = envelope::encrypt("some backup", "pass", kFast);
    // The first six bytes are the magic, the version and the key derivation method, which are
    // refused with kinds of their own.
    for (std::size_t offset = 6; offset < sealed.size(); ++offset) {
        // A changed count can leave the accepted range and then fails differently: flipping the
        // low bit of byte 7 turns 0x000186a0 into 0x000086a0, which is 34464 and below the
        // minimum.
        if (offset >= 6 && offset < 10) continue;  // the count, below
        Bytes changed = sealed;
        changed[offset] ^= 0x01;
        EXPECT_EQ(kindOf([&] { envelope::decrypt(changed, "pass"); }), Kind::authenticationFailed) << offset;
    }
    Bytes otherCount = sealed;
    // Byte 8 goes from 0x86 to 0x87 and the count from 100000 to 100256. That passes the range
    // check, so only authentication can notice it.
    otherCount[8] ^= 0x01;  // still within the accepted range
    EXPECT_EQ(kindOf([&] { envelope::decrypt(otherCount, "pass"); }), Kind::authenticationFailed);
    EXPECT_EQ(kindOf([&] { envelope::decrypt(sealed, "pass!"); }), Kind::authenticationFailed);
    // The envelope has 65 bytes, so 64 are left and the length check still passes. The last 16
    // bytes are then taken for the tag, one place too early; an added byte shifts them the other
    // way.
    EXPECT_EQ(kindOf([&] { envelope::decrypt(sealed.substr(0, sealed.size() - 1), "pass"); }),
              Kind::authenticationFailed);
    EXPECT_EQ(kindOf([&] { envelope::decrypt(sealed + "x", "pass"); }), Kind::authenticationFailed);
}

TEST(Envelope, RefusesAForeignOrDamagedHeaderBeforeLookingAtThePassphrase) {
    struct Case {
        Bytes bytes;
        Kind kind;
        const char* text;
    };
    // "XVEB!" is far too short as well, yet it is reported for its magic, so the magic is compared
    // before the full length is demanded. The 53 bytes are one fewer than the shortest envelope,
    // and the two counts lie one step outside the range of 100000 to 5000000. A null text leaves
    // the message unchecked.
    const Case cases[] = {
        {"TVE", Kind::truncatedEnvelope, "Encrypted backup file is truncated or incomplete."},
        {"TVEB", Kind::truncatedEnvelope, "Encrypted backup file is truncated or incomplete."},
        {headerWith(1, 1, kFast).substr(0, 53), Kind::truncatedEnvelope, nullptr},
        {"XVEB!", Kind::invalidMagic, "File does not start with the Quellio encrypted backup header."},
        {headerWith(2, 1, kFast), Kind::unsupportedVersion, "Unsupported encrypted backup version (2)."},
        {headerWith(1, 0, kFast), Kind::unsupportedKDF, "Unsupported encrypted backup key derivation method (0)."},
        {headerWith(1, 1, 99999), Kind::invalidIterations, "Unsupported encrypted backup iteration count (99999)."},
        {headerWith(1, 1, 5000001), Kind::invalidIterations, "Unsupported encrypted backup iteration count (5000001)."},
    };
    for (const Case& test : cases) {
        try {
            // The passphrase is empty on purpose: if it were looked at first, each case would
            // report emptyPassphrase in place of its own kind.
            envelope::decrypt(test.bytes, "");
            ADD_FAILURE() << test.bytes.size();
        } catch (const EncryptedBackupError& error) {
            EXPECT_EQ(error.kind(), test.kind) << test.bytes.size();
            if (test.text) {
                EXPECT_STREQ(error.what(), test.text);
            }
        }
    }
    // Recognising a backup takes just the four magic bytes; whether the rest is complete is left
    // to parseHeader and decrypt.
    EXPECT_FALSE(envelope::isEncryptedBackup("TVE"));
    EXPECT_TRUE(envelope::isEncryptedBackup("TVEB"));
    EXPECT_EQ(envelope::parseHeader(headerWith(1, 1, 100000)).iterations, 100000u);
    EXPECT_EQ(envelope::parseHeader(headerWith(1, 1, 5000000)).iterations, 5000000u);
    // With nothing wrong in the header, the empty passphrase is at last the reason for refusal.
    EXPECT_EQ(kindOf([&] { envelope::decrypt(headerWith(1, 1, kFast), ""); }), Kind::emptyPassphrase);
}

TEST(Envelope, OpensAFileABufferAtATimeAndActsOnNothingThatIsNotAuthentic) {
    TemporaryFolder folder;
    std::string plaintext;
    // This makes 528890 bytes, enough for the authentication to need several reads and report
    // progress more than twice.
    for (int line = 0; line < 20000; ++line) plaintext += std::to_string(line) + " a line of the backup\n";
    const std::filesystem::path file = writeFile(folder / "sealed", envelope::encrypt(plaintext, "right", kFast));
    const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    const std::uint64_t length = std::filesystem::file_size(file);

    // The same descriptor serves this failed attempt and the openings after it, so a reading must
    // not depend on where an earlier one left the file offset.
    EXPECT_EQ(kindOf([&] { envelope::StreamedOpening(descriptor.get(), length, "wrong").authenticate(); }),
              Kind::authenticationFailed);
    const envelope::StreamedOpening opening(descriptor.get(), length, "right");
    EXPECT_EQ(opening.plaintextLength(), plaintext.size());
    std::vector<std::uint64_t> progress;
    opening.authenticate([&](std::uint64_t done) { progress.push_back(done); });
    EXPECT_GT(progress.size(), 2u) << "read in pieces";
    EXPECT_EQ(progress.back(), plaintext.size());

    const std::unique_ptr<ByteSource> source = opening.plaintext();
    std::string opened;
    char buffer[1000];
    while (const std::size_t count = source->read(buffer, sizeof buffer)) opened.append(buffer, count);
    EXPECT_EQ(opened, plaintext);

    // A file changed after it was authenticated is found out at the end of the second reading.
    const std::unique_ptr<ByteSource> again = opening.plaintext();
    Bytes changed = readFile(file);
    // The flipped bit lies in the ciphertext and the length stays the same, so nothing but the tag
    // can reveal the change.
    changed[envelope::kHeaderLength + 10] ^= 1;
    writeFile(file, changed);
    // The source has to be read to its end, because the tag can be compared only after the last
    // byte. What earlier reads returned must not be relied on before that.
    EXPECT_EQ(kindOf([&] {
                  while (again->read(buffer, sizeof buffer) > 0) {
                  }
              }),
              Kind::authenticationFailed);
}

TEST(Envelope, SealingChecksThePassphraseFirstAndTheCountThen) {
    // Both arguments are wrong here, and the error named shows which check comes first.
    EXPECT_EQ(kindOf([] { envelope::encrypt("x", "", 0); }), Kind::emptyPassphrase);
    EXPECT_EQ(kindOf([] { envelope::encrypt("x", "p", 0); }), Kind::invalidIterations);
    EXPECT_EQ(kindOf([] { envelope::encrypt("x", "p", 5000001); }), Kind::invalidIterations);
    EXPECT_EQ(envelope::decrypt(envelope::encrypt("x", " ", kFast), " "), "x") << "blanks are a passphrase";
}

// The first form has 5 bytes and the second 6. Without normalising to NFC before the key
// derivation they would give different keys, and a backup could fail to open on a system whose
// keyboard composes accents differently.
TEST(Envelope, APassphraseOpensInEitherUnicodeForm) {
    const std::string composed = "caf\u00e9";
    const std::string decomposed = "cafe\u0301";
    EXPECT_EQ(envelope::decrypt(envelope::encrypt("x", composed, kFast), decomposed), "x");
    EXPECT_EQ(envelope::decrypt(envelope::encrypt("x", decomposed, kFast), composed), "x");
}

// Sealed by an independent program from the format alone: PBKDF2-HMAC-SHA256 of the NFC passphrase, AES-256-GCM with
// the 38 header bytes as associated data. Its passphrase was typed with a combining grave accent.
constexpr const char* kForeignEnvelope =
    "545645420101000186a011c5a0eb2804b4eaae8656c74d22e18be0a9c20ec57307593c7491c3be2105bc698bd5450c3e"
    "c533ab53c8aa6acdff2e8766f7850ffc91453bedccca1dab2ce2de2e305c416cc12939a56bd81ea55cfd6b83821537d3"
    "91e4d4dc7778997dc0c40d46cd8e3b667c6f502dc4fd848d8a5f3dda0dff11ed3665efe85af00eb5d9b6147427f7ed49"
    "2698fcc67f66ddbcffe165af226795806a09f29f38ea1b0ed44c5f9515ae489fa256cd0a24ba6288044138e0765586ab"
    "c63fc57fc3b3a1a79c5e7c57a1d0378171f40bb46a45de42c6dc20a3a6ab6b625852a12461c19d2dc08b0dcd8dfa4ab4"
    "8f9a28869e974bebded155a439208d09b96a4b525049bd30bab381f049fb7e160cb834a13eb384d8446f78fa04f0b138"
    "c07c997ca03e51ea443e6dbb48e8e5431ea6dab6b1c5c9d32a8f038e676a2ed589eb6879631cc496403e72b1571a1fdf"
    "4cb0739da19d1b1aecfabca1c963bde6e82412dbc1e3eeccf8566b6387ee9996a641eef9c72a289387ee3e5d8ac57801"
    "1dea65c85585dab6f789f96a654bc85d3562c005e4630cca5216d65d0d37da83736a5d104fc203e51fcd48d7ae84fffd"
    "3a4e0e454ac93f6a0d2ac3d9b733bbc17021e4e319b909dbabca68e7acb8340ba3d9c47739931b0e09100cc659b429cb"
    "120485e12114b2291c4862f872b63911719c1c43dccbd8f68e3a99db97e906426bbff794c25cf16ea420f51a77eafcbc"
    "3bab7dab4701d4d4c1fce307dede9898ed8bc495adc8f517b897890b68f161f87a64ae62072be17e7119669ce505d4f1"
    "98dfe395145fdb5859c2c8d4113013a34655bc44ab719d13bc4697f2b24012efdcda657c6eab2f0968fcf16ef7e67cd3"
    "97c0f593d340bcc131087a98f8d389fcf8a2786934e53716f8bf0310c50edc53f1529bad0af48bc9529c07765856c412"
    "2c1451f338cf6938a60a2008aa5eb186da56f24939fd2c2fb8a39dfc93254d941be57026bfbfac5e2f5a2d88dd048f61"
    "a715f2d42ebb98934ff88868ca2be4743f7bfbd34e21282d5803a6fea83079ad966bfe37a01fe28d019f2a243d3751c1"
    "7b17bde2668d3e800db8ad06144e522a7b8f682065217561c675580a42568c3add82ac93529f928d74f9abcdfc77053f"
    "b18b281ad8161e7033ade0508fc5f76c54848fc7471040df7c22f9280ce07a346b09b225c5de0e5dedbf766549f00206"
    "35e1d6f2d9f50e4a897b3a8624e000e32314ea6772f2536de39f4320549f90fcf930dc6f5b0aee2a912fbc8e39140ca4"
    "d5cfe4310c8ecf069b23f47274f38cd417bfd5af8291cc53b4a385721ef1b02e96e9ccd1826c86265a847bee0ae356cb"
    "9b3364a610100e001bedda60050cb454bb6175dffdb3cf35507e608bcbfcb42c0706a07bf851c9b2f039d88747feadba"
    "6be491af46a4cba19de30a03e7f28ce8e236e13130b9ce22f702a6a4dadf6fa533ad9c5595c6e767f01a1786e6254512"
    "34c9c6d918c8948ad9249206b07dea8a666ba2a9116a004602f06887a71b2d6b44e62755c569b581298953ca0d6bfa71"
    "7fe2ff586d90f5e3c7";

TEST(Envelope, OpensABackupSealedElsewhere) {
    HistoryFixture history;
    // The accent is given composed here although it was typed as a combining one when the envelope
    // was sealed, so the import also depends on normalisation.
    history.store.importEncryptedBackupData(fromHex(kForeignEnvelope), "cr\u00e8me brul\u00e9e");
    const std::vector<ClipItem> items = history.store.fetchAllItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].plainText, "caf\u00e9 / r\u00e9sum\u00e9");
    EXPECT_EQ(items[0].createdAt, at("2025-03-01T08:00:00Z"));
    EXPECT_EQ(history.store.fetchAllPinboards().at(0).name, "Made elsewhere");
    // The first eight bytes of a PNG file are its fixed signature, so the picture came out of its
    // Base64 form intact.
    EXPECT_EQ(readFile(*history.store.imageURL(*items[1].imageFilename)).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Reads a backup with nothing but the format: the standard library for the document, and a separate cryptography
// module for the envelope.
constexpr const char* kIndependentReader = R"(
import base64, hashlib, json, struct, sys, unicodedata
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
data = open(sys.argv[1], "rb").read()
if data[:4] == b"TVEB":
    assert data[4] == 1 and data[5] == 1
    iterations = struct.unpack(">I", data[6:10])[0]
    key = hashlib.pbkdf2_hmac("sha256", unicodedata.normalize("NFC", sys.argv[2]).encode(), data[10:26], iterations, 32)
    data = AESGCM(key).decrypt(data[26:38], data[38:], data[:38])
document = json.loads(data)
for item in document["items"]:
    image = base64.b64decode(document["imageAssets"][item["imageFilename"]], validate=True) if "imageFilename" in item else b""
    rtf = base64.b64decode(item["rtfData"], validate=True) if "rtfData" in item else b""
    print(item["kind"], item["createdAt"], len(image), len(rtf), item["plainText"].replace("\n", "|"))
print(len(document["pinboards"]), document["pinboards"][0]["name"])
)";

// Sealing uses the decomposed passphrase and the reader is given the composed one, which it
// normalises itself. The plain file runs through the same script, where the passphrase goes
// unused.
TEST(Envelope, AnIndependentProgramReadsOurBackupsFromTheFormatAlone) {
    HistoryFixture history;
    history.fill();
    const Bytes json = history.store.exportBackupData();
    writeFile(history.folder / "plain.json", json);
    writeFile(history.folder / "sealed.quelliobackup", history.store.exportEncryptedBackupData("cafe\u0301", kFast));

    // The columns are kind, date, image bytes, RTF bytes and text, with line breaks shown as bars.
    // The sizes come from HistoryFixture: "first image bytes" has 17 characters and the RTF
    // payload 10. The last line gives the number of pinboards and the first one's name.
    const std::string expected =
        "text 2025-01-06T10:00:00Z 0 0 plain \"text\" with a / slash|\n"
        "richText 2025-01-06T09:00:00Z 0 10 bold\n"
        "link 2025-01-06T08:00:00Z 0 0 https://example.org/a?b=c\n"
        "image 2025-01-06T07:00:00Z 17 0 Image\n"
        "image 2025-01-06T06:00:00Z 17 0 Image\n"
        "file 2025-01-06T05:00:00Z 0 0 /tmp/a b.txt|/tmp/c.txt\n"
        "color 2025-01-06T04:00:00Z 0 0 #A1B2C3\n"
        "2 Work / Home\n";
    for (const char* name : {"plain.json", "sealed.quelliobackup"}) {
        // Debian's interpreter, which has the cryptography module that the package list installs.
        const CommandResult result =
            runCommand({"/usr/bin/python3", "-c", kIndependentReader, (history.folder / name).native(), "caf\u00e9"});
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, expected) << name;
    }
}

}  // namespace
}  // namespace quellio
