#include <algorithm>

#include "TovrelCore/Backup/EncryptedBackupEnvelope.h"
#include "TovrelCore/Backup/SnapshotValidation.h"
#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/Base/Crypto.h"
#include "TovrelCore/Base/FileAccess.h"
#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Store/ImageFiles.h"
#include "TovrelCore/Store/PrivateFiles.h"
#include "TovrelCore/Store/StagedFiles.h"
#include "TovrelCore/Store/StorageGuards.h"
#include "TovrelCore/Store/TovrelStore.h"
#include "TovrelCore/Store/UndoRecord.h"

namespace quellio {
namespace {

/// Names that differ only in case and hold the same bytes are exported once, under the name of the newest clip.
ImageAssets readReferencedImages(const std::vector<ClipItem>& items, const ImageFiles& images) {
    ImageAssets assets;
    std::map<std::string, std::vector<std::string>> spellings;
    for (const ClipItem& item : items) {
        if (!item.imageFilename || assets.contains(*item.imageFilename)) continue;
        const std::string& name = *item.imageFilename;
        assets[name] = images.readImage(name);
        spellings[text::lowercased(name)].push_back(name);
    }
    for (const auto& [lowercased, names] : spellings) {
        const auto others = std::span(names).subspan(1);
        const Bytes& first = assets[names.front()];
        if (!std::ranges::all_of(others, [&](const std::string& name) { return assets[name] == first; })) continue;
        for (const std::string& name : others) assets.erase(name);
    }
    return assets;
}

// A fresh name, because the file of the old one may belong to the history that an undo brings back.
std::string stagedImageName(const std::string& name, std::string_view bytes) {
    constexpr std::size_t kDigestDigits = 20;
    return text::concat("imp-", sha256Hex(bytes).substr(0, kDigestDigits), "-", randomFilenameTag(), ".",
                        lowercasedExtension(name));
}

/// Writes the document's images into the folder, and points its clips to the files that they are to use.
void stageImages(TovrelSnapshot& snapshot, const std::map<std::string, ImageSource>& sources, const ImageFiles& images,
                 StagedFiles& staged) {
    std::map<std::string, std::string> stagedNames;
    for (const auto& [name, bytes] : snapshot.imageAssets) {
        stagedNames[name] = stagedImageName(name, bytes);
        const std::filesystem::path file = images.requiredImageURL(stagedNames[name]);
        writePrivateNewFile(bytes, file, "staged backup image");
        staged.add(file);
    }
    for (ClipItem& item : snapshot.items) {
        if (!item.imageFilename) continue;
        const ImageSource& source = sources.at(*item.imageFilename);
        item.imageFilename = source.place == ImageSource::Place::document ? stagedNames.at(source.name) : source.name;
    }
}

template <typename Row>
std::map<Uuid, UndoState<Row>> statesBeforeReplacing(std::vector<Row> current, const std::vector<Row>& incoming) {
    std::map<Uuid, UndoState<Row>> states;
    for (Row& row : current) states.emplace(Uuid(row.id), std::move(row));
    for (const Row& row : incoming) states.try_emplace(row.id);
    return states;
}

}  // namespace

TovrelSnapshot TovrelStore::exportSnapshot() const {
    TovrelSnapshot snapshot{.items = fetchAllItems(), .pinboards = fetchAllPinboards(), .exportedAt = Date::now()};
    snapshot.imageAssets = readReferencedImages(snapshot.items, imageFiles());
    return snapshot;
}

Bytes TovrelStore::exportBackupData() const {
    return exportSnapshot().toJson();
}

Bytes TovrelStore::exportEncryptedBackupData(std::string_view passphrase, std::uint32_t iterations) const {
    return EncryptedBackupEnvelope::encrypt(exportBackupData(), passphrase, iterations);
}

void TovrelStore::importBackupData(std::string_view document) {
    if (EncryptedBackupEnvelope::isEncryptedBackup(document)) {
        throw EncryptedBackupError(EncryptedBackupError::Kind::passphraseRequired);
    }
    imageFiles().validate();
    TovrelSnapshot snapshot = TovrelSnapshot::fromJson(document);
    const auto imageSources = validateSnapshotForImport(snapshot, imageFiles());
    UndoRecord before{.pinboards = statesBeforeReplacing(fetchAllPinboards(), snapshot.pinboards),
                      .items = statesBeforeReplacing(fetchAllItems(), snapshot.items)};

    StagedFiles staged;
    stageImages(snapshot, imageSources, imageFiles(), staged);
    commitUndoable(std::move(before), [&] {
        execute("DELETE FROM clip_items; DELETE FROM pinboards;");
        for (const Pinboard& pinboard : snapshot.pinboards) upsertPinboard(pinboard);
        upsertItems(snapshot.items);
    });
    staged.keep();
    wipeReplacedTextFromLog();
    pruneIgnoringFailure();
}

void TovrelStore::importEncryptedBackupData(std::string_view envelope, std::string_view passphrase) {
    importBackupData(EncryptedBackupEnvelope::decrypt(envelope, passphrase));
}

}  // namespace quellio
