/*
 * Reads a backup document from parser events instead of building its whole tree. The JSON library
 * pulls bytes through `SourceBuffer` and reports to `SnapshotHandler`, which follows depth and
 * section and lets a `ValueBuilder` assemble one item or pinboard at a time. Each finished element
 * is decoded and passed to its callback at once, while missing members can be noticed only after
 * the parse, in `finish`.
 */
#include "TovrelCore/Backup/SnapshotReader.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <optional>
#include <set>
#include <streambuf>
#include <vector>

#include "TovrelCore/Backup/TovrelSnapshot.h"
#include "TovrelCore/Base/ByteSource.h"
#include "TovrelCore/Base/Json.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr int kMaxDepth = 512;  // as for a document read whole

/// Lets the JSON library pull from the source, one buffer at a time.
class SourceBuffer : public std::streambuf {
public:
    // At least one byte, since a read into an empty buffer would look like the end of the source.
    SourceBuffer(ByteSource& source, std::size_t size) : source_(source), buffer_(std::max<std::size_t>(size, 1)) {}

protected:
    int_type underflow() override {
        const std::size_t count = source_.read(buffer_.data(), buffer_.size());
        if (count == 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        // The conversion goes through unsigned char: a byte FF returned as a negative char could
        // be taken for the end of the stream.
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    ByteSource& source_;
    std::vector<char> buffer_;
};

/// Builds one value of the document from the parser's events.
class ValueBuilder {
public:
    // The container given counts as open until its own `close`, which empties the stack and makes
    // `isComplete` true. The stack points into this object, so a builder must stay where it was
    // made.
    explicit ValueBuilder(Json container) : root_(std::move(container)) { open_.push_back(&root_); }

    bool isComplete() const { return open_.empty(); }
    Json& value() { return root_; }

    void key(std::string key) { key_ = std::move(key); }
    void add(Json value) { insert(std::move(value)); }
    void open(Json container) { open_.push_back(insert(std::move(container))); }
    void close() { open_.pop_back(); }

private:
    // The containers still open never move: only the innermost one grows.
    Json* insert(Json value) {
        Json& parent = *open_.back();
        // Uses the latest key, and a key that repeats within an object replaces the earlier value.
        if (parent.is_object()) return &(parent[key_] = std::move(value));
        parent.push_back(std::move(value));
        return &parent.back();
    }

    Json root_;
    std::vector<Json*> open_;
    std::string key_;
};

/// Follows the document's outline and hands over each element as soon as it is complete. Values of members that the
/// document does not need are passed over without being built.
class SnapshotHandler : public nlohmann::json_sax<Json> {
public:
    explicit SnapshotHandler(const SnapshotElements& elements) : elements_(elements) {}

    // Looking a missing member up in an empty object leaves the error and its text to
    // `JsonReader`. `imageAssets` is not on the list and may be absent.
    void finish() const {
        const Json none = Json::object();
        for (const char* required : {"exportedAt", "items", "pinboards"}) {
            if (!seen_.contains(required)) JsonReader(none).member(required);
        }
    }

    // These handlers return true to keep the parser going; a refusal leaves as an exception
    // instead.
    bool null() override { return scalar(nullptr); }
    bool boolean(bool value) override { return scalar(value); }
    bool number_integer(number_integer_t value) override { return scalar(value); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
    bool string(string_t& value) override { return scalar(std::move(value)); }
    bool binary(binary_t&) override { return scalar(nullptr); }

    // Inside an element the key belongs to the builder. `member_` therefore still names the
    // section when the element's path is made.
    bool key(string_t& key) override {
        if (element_) {
            element_->key(std::move(key));
        } else if (depth_ == 1) {
            member_ = std::move(key);
        } else if (depth_ == 2 && section_ == Section::images) {
            imageName_ = std::move(key);
        }
        return true;
    }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        throw JsonSyntaxError();
    }

private:
    enum class Section { none, items, pinboards, images, skipped };

    bool scalar(Json value) {
        if (element_) {
            element_->add(std::move(value));
        } else if (depth_ == 0) {
            JsonReader(value).fail("an object");
        } else if (depth_ == 1) {
            member(value);
        } else if (depth_ == 2 && section_ != Section::skipped) {
            // A plain value directly in a section is an image's base64 text, or a wrong item or
            // pinboard, which is left to the decoder to judge.
            deliver(value);
        }
        return true;
    }

    // The depth goes up first, so the cases below speak of the new container's own level. Skipped
    // values count too: 512 levels pass and the 513th is refused.
    bool open(Json container) {
        if (++depth_ > kMaxDepth) throw JsonError("The data is nested too deeply.");
        if (element_) {
            element_->open(std::move(container));
        } else if (depth_ == 1) {
            if (!container.is_object()) JsonReader(container).fail("an object");
        } else if (depth_ == 2) {
            section_ = sectionOf(container);
        } else if (depth_ == 3 && section_ == Section::images) {
            JsonReader(container, "imageAssets.*").fail("a string");
        } else if (depth_ == 3 && section_ != Section::skipped) {
            // From here events go to the builder until this container closes.
            element_.emplace(std::move(container));
        }
        return true;
    }

    // The depth goes down first. Closing an element leaves 2, with `section_` still set for
    // `deliver`; closing a section leaves 1 and clears it.
    bool close() {
        --depth_;
        if (element_) {
            element_->close();
            if (element_->isComplete()) {
                deliver(element_->value());
                element_.reset();
            }
        } else if (depth_ == 1) {
            section_ = Section::none;
        }
        return true;
    }

    /// A member of the document with a plain value.
    void member(const Json& value) {
        if (member_ == "exportedAt") {
            if (!value.is_null()) elements_.exportedAt(snapshotCoding::decodeDate(JsonReader(value, member_)));
        } else if (member_ == "items" || member_ == "pinboards") {
            if (!value.is_null()) JsonReader(value, member_).fail("an array");
        } else if (member_ == "imageAssets") {
            if (!value.is_null()) JsonReader(value, member_).fail("an object");
        } else {
            return;
        }
        // A null is not marked as seen, so `finish` treats a required member that is null like one
        // left out.
        if (!value.is_null()) seen_.insert(member_);
    }

    // Marks the member as seen as soon as its container opens with the right type, so an empty
    // array satisfies `finish`. A container under an unknown name is skipped.
    Section sectionOf(const Json& container) {
        const auto expect = [&](bool matches, const char* expected, Section section) {
            if (!matches) JsonReader(container, member_).fail(expected);
            seen_.insert(member_);
            return section;
        };
        if (member_ == "items") return expect(container.is_array(), "an array", Section::items);
        if (member_ == "pinboards") return expect(container.is_array(), "an array", Section::pinboards);
        if (member_ == "imageAssets") return expect(container.is_object(), "an object", Section::images);
        if (member_ == "exportedAt") JsonReader(container, member_).fail("a string");
        return Section::skipped;
    }

    void deliver(const Json& value) {
        switch (section_) {
            case Section::items: elements_.item(snapshotCoding::decodeClip(JsonReader(value, elementPath()))); break;
            case Section::pinboards:
                elements_.pinboard(snapshotCoding::decodePinboard(JsonReader(value, elementPath())));
                break;
            case Section::images:
                elements_.image(std::move(imageName_), JsonReader(value, "imageAssets.*").base64());
                break;
            case Section::none:
            case Section::skipped: break;
        }
    }

    // Counts as it names, so it must be called once for each element: the third item is
    // `items[2]`.
    std::string elementPath() {
        return text::concat(member_, "[", section_ == Section::items ? itemCount_++ : pinboardCount_++, "]");
    }

    const SnapshotElements& elements_;
    // Containers now open: 1 inside the document, 2 inside a section, 3 or more inside an element.
    // In {"items":[{ the three brackets take it from 0 to 3.
    int depth_ = 0;
    Section section_ = Section::none;
    std::string member_;
    std::string imageName_;
    std::optional<ValueBuilder> element_;
    std::set<std::string> seen_;
    std::size_t itemCount_ = 0;
    std::size_t pinboardCount_ = 0;
};

}  // namespace

void readSnapshot(ByteSource& source, const SnapshotElements& elements, std::size_t bufferSize) {
    SourceBuffer buffer(source, bufferSize);
    std::istream stream(&buffer);
    SnapshotHandler handler(elements);
    // The library takes the end of the stream for the end of the text; what follows a complete document is refused.
    Json::sax_parse(stream, &handler, nlohmann::json::input_format_t::json, /*strict=*/true);
    // Reached only after a complete parse, so a syntax error is reported before a missing member.
    handler.finish();
}

}  // namespace quellio
