/*
 * Turns the bytes of a glTF file, JSON text or binary, into an OrganModel: named pieces made of
 * triangles already placed in model space, with colours and bounds, found again by name. Loading
 * goes through ModelBuilder::FromBytes, which bounds the size, lets Reckon cost the JSON, has
 * tinygltf parse it with FolderAccess supplying outside buffers, and then has Build walk the
 * scene. The order matters, because later subtractions, lookups and allocations lean on the limits
 * checked before them. A problem found on the way is thrown as a Refusal and leaves FromBytes as a
 * Failure. Read, Load and Parse differ in where the bytes come from and in what is put before the
 * message.
 */
#include "desktop/model/OrganModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <system_error>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "core/Text.h"
#include "desktop/model/TinyGltf.h"
#include "engine/base/JsonText.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

// The refusal of one file: the first problem found, as one line.
struct Refusal {
    // Thrown rather than returned, so that the deep helpers need no error paths of their own. It
    // is no std::exception, which is why FromBytes has a separate handler for it.
    std::string what;
};

// The first line of tinygltf's complaint, which may repeat a URI of the file as it decoded it:
// kept one line of well-formed UTF-8.
std::string FirstLine(const std::string& text) {
    // Leading blank lines are skipped first, so "\n\nbad buffer\r\nmore" gives "bad buffer". Text
    // of nothing but white space still yields a message.
    std::size_t start = text.find_first_not_of(" \r\n\t");
    if (start == std::string::npos) return "unreadable glTF";
    const std::size_t end = text.find_first_of("\r\n", start);
    std::string line = ToUtf8(
        FromUtf8(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    // Control characters that survive the cut, such as a tab or an escape, become '?'. Bytes of
    // 0x80 and above are left alone, since they belong to UTF-8 sequences; the cast keeps them
    // from comparing as negative where char is signed.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return line;
}

// The size is asked for before anything is allocated, so a huge file costs no memory. A file of
// exactly `most` bytes is still read.
Result<std::vector<unsigned char>> ReadSmallFile(const fs::path& path, std::uintmax_t most) {
    std::error_code code;
    const std::uintmax_t size = fs::file_size(path, code);
    if (code) return Failure("cannot read " + path.filename().string() + ": " + code.message());
    if (size > most)
        return Failure(path.filename().string() + " is larger than " + std::to_string(most) +
                       " bytes");
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    // Reading fewer bytes than the size promised sets the stream's fail bit, so a file that shrank
    // since it was measured is refused instead of being padded with zeros. An empty file gives an
    // empty vector.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Failure("cannot read " + path.filename().string());
    return bytes;
}

// Buffers named by URI are read from the model's own folder and nowhere else, each file once
// however many buffers name it.
struct FolderAccess {
    // Inside compares it part by part with another resolved path, which works only while both are
    // in canonical form.
    fs::path folder;          // canonical
    std::uintmax_t room = 0;  // what kMaxModelBytes leaves beside the model's own file
    // Keyed by the resolved path, so two spellings of one file, "a.bin" and "./a.bin", share an
    // entry.
    std::map<fs::path, std::vector<unsigned char>> read;

    // The resolved path when it lies in the folder, nothing otherwise. Resolving comes before
    // comparing, so ".." and symbolic links are followed first and the place they lead to is what
    // counts.
    std::optional<fs::path> Inside(const std::string& path) const {
        std::error_code code;
        fs::path resolved = fs::weakly_canonical(fs::path(path), code);
        if (code) return std::nullopt;
        // Whole path components are compared, not characters: with the folder /m/organ,
        // /m/organ/a.bin runs through all of the folder's parts and is accepted, while
        // /m/organ2/a.bin differs at its second name and is not.
        const auto [end, ignored] =
            std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end());
        if (end != folder.end()) return std::nullopt;
        return resolved;
    }
    // One of the callbacks tinygltf is given: `self` is the FolderAccess passed along with them in
    // FromBytes. The folder itself counts as inside, so the test for a regular file is what turns
    // it down.
    static bool Exists(const std::string& path, void* self) {
        std::error_code code;
        return static_cast<FolderAccess*>(self)->Inside(path) && fs::is_regular_file(path, code);
    }
    // Paths are handed back as they came, so "~" and environment variables in a URI are not
    // expanded.
    static std::string Expand(const std::string& path, void*) { return path; }
    static bool Read(std::vector<unsigned char>* bytes, std::string* error, const std::string& path,
                     void* self) {
        FolderAccess& access = *static_cast<FolderAccess*>(self);
        const std::optional<fs::path> resolved = access.Inside(path);
        if (!resolved) {
            *error = "outside the model's folder";
            return false;
        }
        auto known = access.read.find(*resolved);
        if (known == access.read.end()) {
            // `room` bounds each file by itself; the sum of the lengths that the buffers declare
            // was already bounded by Reckon.
            auto file = ReadSmallFile(*resolved, access.room);
            if (!file) {
                *error = file.Error();
                return false;
            }
            // The bytes move into the map and `known` then points at them there, so a file just
            // read and one read earlier are copied out the same way below.
            known = access.read.emplace(*resolved, *std::move(file)).first;
        }
        // tinygltf keeps its own copy for each buffer; the declared lengths were counted so.
        *bytes = known->second;
        return true;
    }
    static bool Write(std::string* error, const std::string&, const std::vector<unsigned char>&,
                      void*) {
        *error = "models are read, never written";
        return false;
    }
};

// Images are neither decoded nor needed: the pieces are told apart by their base colours.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // True tells tinygltf that the image was dealt with, so the load goes on without any pixels.
    return true;
}

// Little-endian, as glTF writes every number of its binary form.
std::uint32_t Word(std::string_view bytes, std::size_t at) {
    // Built from the highest byte down: the bytes 02 01 00 00 give 0x00000102, or 258, whatever
    // the machine's own byte order. The caller must make sure that four bytes lie at `at`.
    std::uint32_t word = 0;
    for (std::size_t i = 4; i-- > 0;)
        word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
    return word;
}

// As Word reads them: the bytes 'g' 'l' 'T' 'F' are 67 6C 54 46, which turn round into 0x46546C67.
constexpr std::uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"

// Input shorter than four bytes is taken for JSON text and is left for the JSON pass to judge.
bool IsBinaryGltf(std::string_view bytes) {
    return bytes.size() >= 4 && Word(bytes, 0) == kGlbMagic;
}

// The JSON chunk of a binary glTF: a header of 12 bytes (magic, version 2, the whole length),
// then chunks, each a length, a type and that many bytes, JSON first and BIN next when there is
// one. Every chunk must lie inside the file, since tinygltf trusts a BIN chunk's length further
// than the file reaches.
std::string_view JsonChunk(std::string_view bytes) {
    // 20 bytes are the header's 12 and the 8 that begin the first chunk. With them present the
    // loop below runs at least once, so the JSON is either found or refused.
    if (bytes.size() < 20) throw Refusal{"a binary glTF cut short in its header"};
    if (const std::uint32_t version = Word(bytes, 4); version != 2)
        throw Refusal{"a binary glTF of version " + std::to_string(version) +
                      "; only version 2 is read"};
    if (const std::uint32_t length = Word(bytes, 8); length != bytes.size())
        throw Refusal{"a binary glTF whose header gives " + std::to_string(length) +
                      " bytes, but the file holds " + std::to_string(bytes.size())};
    std::string_view json;
    // `at` never passes the end, so the subtractions cannot wrap. In a file of 40 bytes whose JSON
    // chunk is 20 long, the chunk starts at 12, exactly 40 - 12 - 8 = 20 bytes are left for it,
    // and `at` moves to 40, which ends the loop.
    for (std::size_t at = 12, chunk = 0; at < bytes.size(); ++chunk) {
        const std::string what = "chunk " + std::to_string(chunk) + " of the binary glTF";
        if (bytes.size() - at < 8) throw Refusal{what + " is cut short in its header"};
        const std::uint32_t length = Word(bytes, at);
        // Compared with what is left, rather than adding the length to `at`, so a length near the
        // top of 32 bits cannot wrap round. The check above made sure that the 8 can be taken off.
        if (length > bytes.size() - at - 8)
            throw Refusal{what + " reaches past the end of the file"};
        if (chunk == 0) {
            if (Word(bytes, at + 4) != kJsonChunk) throw Refusal{what + " is not its JSON"};
            // A view into the caller's bytes, not a copy; it holds as long as they do.
            json = bytes.substr(at + 8, length);
        }
        at += 8 + std::size_t{length};
    }
    return json;
}

// What tinygltf takes for each object of a kind: a structure of its own, filled or not.
struct ObjectKind {
    // Compared with the keys of the file's outermost object, so it must be spelt exactly as glTF
    // spells it.
    std::string_view array;  // of the file's top level
    std::size_t bytes;
};
// Frame::kind is a position in this table. Enter looks up "nodes", "meshes" and "buffers" by name,
// so the order of the rows is free.
constexpr std::array<ObjectKind, 13> kObjectKinds{{
    {"accessors", sizeof(tinygltf::Accessor)},
    {"animations", sizeof(tinygltf::Animation)},
    {"buffers", sizeof(tinygltf::Buffer)},
    {"bufferViews", sizeof(tinygltf::BufferView)},
    {"cameras", sizeof(tinygltf::Camera)},
    {"images", sizeof(tinygltf::Image)},
    {"materials", sizeof(tinygltf::Material)},
    {"meshes", sizeof(tinygltf::Mesh)},
    {"nodes", sizeof(tinygltf::Node)},
    {"samplers", sizeof(tinygltf::Sampler)},
    {"scenes", sizeof(tinygltf::Scene)},
    {"skins", sizeof(tinygltf::Skin)},
    {"textures", sizeof(tinygltf::Texture)},
}};
// A JSON value as tinygltf holds one in extras and extensions, the dearest place: in its own
// document and again as a Value. Every value is counted so.
constexpr std::size_t kJsonValueBytes = sizeof(nlohmann::json) + sizeof(tinygltf::Value);
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// Reckons what a file's JSON would cost in one pass that keeps none of it: the nodes, the bytes
// its buffers declare, and what tinygltf would take to hold its values and objects. Duplicate
// keys are counted every time, which errs on the dear side.
class Reckoner final : public nlohmann::json_sax<nlohmann::json> {
  public:
    // The events for values all go through Enter, which returns true even when a limit is passed:
    // the pass runs to the end or to the first syntax error, and Reckon judges the totals
    // afterwards.
    bool null() override { return Enter(Shape::Scalar); }
    bool boolean(bool) override { return Enter(Shape::Scalar); }
    bool number_integer(number_integer_t) override { return Enter(Shape::Scalar); }
    // Only a byteLength directly inside an element of "buffers" is added. The sum sticks at kNoEnd
    // instead of wrapping: once there, nothing remains above it, so a further length above 0 sets
    // it to kNoEnd again and a 0 leaves it.
    bool number_unsigned(number_unsigned_t number) override {
        // Any other length tinygltf refuses.
        if (Place() == Where::Buffer && frames_.back().key == "byteLength")
            bufferBytes = number > kNoEnd - bufferBytes ? kNoEnd : bufferBytes + number;
        return Enter(Shape::Scalar);
    }
    bool number_float(number_float_t, const string_t&) override { return Enter(Shape::Scalar); }
    bool string(string_t&) override { return Enter(Shape::Scalar); }
    bool binary(binary_t&) override { return Enter(Shape::Scalar); }
    bool start_object(std::size_t) override { return Enter(Shape::Object); }
    bool start_array(std::size_t) override { return Enter(Shape::Array); }
    // Past the depth limit no frame is kept for the open object, so frames_.back() belongs to a
    // container further out, and writing the key there would make that container's later values be
    // taken for something else.
    bool key(string_t& key) override {
        if (depth_ <= kMaxModelDepth) frames_.back().key = key;
        return true;
    }
    bool end_object() override { return Leave(); }
    bool end_array() override { return Leave(); }
    // Returning false makes sax_parse report failure; Reckon then asks ParseJson for the wording.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    // Needed just for the message; the limit itself is on `holding`.
    std::size_t values = 0;
    std::size_t nodes = 0;
    static constexpr std::uintmax_t kNoEnd = std::numeric_limits<std::uintmax_t>::max();
    std::uintmax_t bufferBytes = 0;  // their sum, or kNoEnd past what a number holds
    // Estimated bytes: kJsonValueBytes for each value, plus the size of tinygltf's structure for
    // each element of the arrays that are counted.
    std::size_t holding = 0;
    bool deep = false;  // nested deeper than kMaxModelDepth

  private:
    enum class Shape { Scalar, Object, Array };
    // The containers whose elements the reckoning counts.
    enum class Where {
        // Values in here cost no more than a plain JSON value. It also stands for the place
        // outside the root and for anything past the depth limit.
        Elsewhere,
        Root,
        Kind,
        Mesh,
        Primitives,
        Buffer,
        Extensions,
        Punctual,
        Lights
    };
    // One open container, pushed by Enter and popped by Leave. In an array the key stays empty,
    // since no key event comes before its elements.
    struct Frame {
        Where where = Where::Elsewhere;
        std::size_t kind = 0;  // of kObjectKinds, for Where::Kind
        std::string key;       // the last key read, in an object
    };

    // The innermost open container, as long as it has a frame. At depth 0 frames_ is empty, and
    // past the limit its last entry is not the innermost container, so neither case may look at
    // it.
    Where Place() const {
        return depth_ == 0 || depth_ > kMaxModelDepth ? Where::Elsewhere : frames_.back().where;
    }

    // Counts one value by the container it stands in, then opens a frame if it is a container
    // itself. For {"nodes":[{}]} the outer object becomes Root, the array under "nodes" becomes
    // Kind 8, and the empty object inside it raises `nodes` to 1 and adds the size of a Node;
    // `values` ends at 3.
    bool Enter(Shape shape) {
        ++values;
        holding += kJsonValueBytes;
        Frame frame;
        const Where place = Place();
        // A view of the string in the last frame. It may be used only before the push_back below,
        // which can move the frames elsewhere.
        const std::string_view key =
            place == Where::Elsewhere ? std::string_view() : std::string_view(frames_.back().key);
        switch (place) {
            case Where::Root:
                for (std::size_t k = 0; k < kObjectKinds.size(); ++k)
                    if (shape == Shape::Array && key == kObjectKinds[k].array)
                        frame = {Where::Kind, k, {}};
                if (shape == Shape::Object && key == "extensions") frame.where = Where::Extensions;
                break;
            case Where::Kind: {
                const std::string_view kind = kObjectKinds[frames_.back().kind].array;
                // Each element counts, even one that is not an object, so the reckoning errs
                // towards too much.
                holding += kObjectKinds[frames_.back().kind].bytes;
                if (kind == "nodes") ++nodes;
                if (shape == Shape::Object && kind == "meshes") frame.where = Where::Mesh;
                if (shape == Shape::Object && kind == "buffers") frame.where = Where::Buffer;
                break;
            }
            case Where::Mesh:
                if (shape == Shape::Array && key == "primitives") frame.where = Where::Primitives;
                break;
            case Where::Primitives:
                // Primitives and lights lie deeper than the top level arrays of kObjectKinds, so
                // they are followed through their own places: meshes, an element, "primitives";
                // and extensions, "KHR_lights_punctual", "lights".
                holding += sizeof(tinygltf::Primitive);
                break;
            case Where::Extensions:
                if (shape == Shape::Object && key == "KHR_lights_punctual")
                    frame.where = Where::Punctual;
                break;
            case Where::Punctual:
                if (shape == Shape::Array && key == "lights") frame.where = Where::Lights;
                break;
            case Where::Lights:
                holding += sizeof(tinygltf::Light);
                break;
            case Where::Buffer:
            case Where::Elsewhere:
                break;
        }
        // At depth 0 the value is the whole document. A root that is not an object stays
        // Elsewhere, and nothing in it is counted by kind.
        if (depth_ == 0 && shape == Shape::Object) frame.where = Where::Root;
        if (shape == Shape::Scalar) return true;
        // depth_ goes on counting past the limit while frames_ stops growing, so endless nesting
        // costs no memory here and Leave can still pair each end with its start.
        if (++depth_ > kMaxModelDepth)
            deep = true;
        else
            frames_.push_back(std::move(frame));
        return true;
    }

    bool Leave() {
        // The depth before the decrement is the number of the container being closed. One numbered
        // kMaxModelDepth + 1 got no frame, so closing it must pop none.
        if (depth_-- <= kMaxModelDepth) frames_.pop_back();
        return true;
    }

    std::size_t depth_ = 0;      // containers open
    std::vector<Frame> frames_;  // the first kMaxModelDepth of them
};

// Refuses JSON that costs more than a model may, is broken or nests too deep, before tinygltf
// reads it, and before the project's JSON reader holds any of it.
void Reckon(std::string_view json, std::uintmax_t fileBytes) {
    // The counts are judged first, the syntax next and the depth last, so a file with several
    // problems is refused for its cost before it is parsed a second time.
    Reckoner reckoner;
    const bool whole = nlohmann::json::sax_parse(json.begin(), json.end(), &reckoner);
    // The counts reach as far as the file reads: a broken one, up to where it breaks.
    if (reckoner.nodes > kMaxModelNodes)
        throw Refusal{std::to_string(reckoner.nodes) + " nodes, more than " +
                      std::to_string(kMaxModelNodes)};
    // FromBytes has refused files above kMaxModelBytes, so the subtraction cannot wrap. A buffer
    // stored in the file itself counts twice, once in the file's size and once by its declared
    // length.
    if (reckoner.bufferBytes > kMaxModelBytes - fileBytes)
        throw Refusal{"its buffers hold " +
                      (reckoner.bufferBytes == Reckoner::kNoEnd
                           ? "more than " + std::to_string(kMaxModelBytes)
                           : std::to_string(reckoner.bufferBytes)) +
                      " bytes and its file " + std::to_string(fileBytes) + ", more than " +
                      std::to_string(kMaxModelBytes) + " together"};
    if (reckoner.holding > kMaxModelHolding)
        throw Refusal{
            // Rounded up to whole megabytes: one byte above 64 MB is given as 65, not as 64.
            std::to_string(reckoner.values) + " JSON values and their objects would take " +
            std::to_string((reckoner.holding + kMegabyte - 1) / kMegabyte) +
            " MB to hold, more than " + std::to_string(kMaxModelHolding / kMegabyte) + " MB"};
    // Reading it whole costs no more than the reckoning allowed.
    if (!whole) {
        // Parsed again merely to get the project's own wording of the error. Should that reader
        // accept what the first pass refused, a plain message stands in.
        const auto parsed = ParseJson(std::string(json));
        throw Refusal{parsed ? "unreadable JSON" : parsed.Error()};
    }
    if (reckoner.deep) {
        // As above, the second look supplies the message; the refusal itself was settled by
        // `deep`.
        const auto nested = CheckDepth(std::string(json), kMaxModelDepth);
        throw Refusal{nested ? "nested deeper than " + std::to_string(kMaxModelDepth) + " levels"
                             : nested.Error()};
    }
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class Vector>
bool AllFinite(const Vector& values) {
    // True for an empty list, so the callers check the number of values as well.
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Where an accessor's elements lie in its buffer, checked against the buffer's size.
struct Elements {
    // Points into the buffer that the tinygltf model owns and may have any alignment, which is why
    // the readers copy numbers out with memcpy instead of casting the pointer.
    const unsigned char* first = nullptr;
    // Bytes from the start of one element to the start of the next, at least the element's own
    // size.
    std::size_t stride = 0;
    std::size_t count = 0;
};

// Follows accessor, buffer view and buffer, checking each index before it is used and each range
// before the next one is measured by it. When it returns, elements 0 to count - 1 can be read in
// full. `what` names the user of the accessor for the message.
Elements Locate(const tinygltf::Model& gltf, int index, std::size_t elementSize,
                const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size())
        throw Refusal{what + " names accessor " + std::to_string(index) + ", which is missing"};
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (accessor.sparse.isSparse) throw Refusal{name + " is sparse, which is not supported"};
    if (accessor.bufferView < 0 ||
        static_cast<std::size_t>(accessor.bufferView) >= gltf.bufferViews.size())
        throw Refusal{name + " has no buffer view"};
    const tinygltf::BufferView& view =
        gltf.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gltf.buffers.size())
        throw Refusal{"buffer view " + std::to_string(accessor.bufferView) + " has no buffer"};
    const std::vector<unsigned char>& data =
        gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
    // The offset is checked first and then subtracted, because a sum of offset and length could
    // wrap. In a buffer of 100 bytes, a view at 60 with 50 bytes is refused: only 40 are left.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        throw Refusal{"buffer view " + std::to_string(accessor.bufferView) +
                      " reaches past the end of its buffer"};
    // A stride of 0 means that the elements are packed one after another.
    const std::size_t stride = view.byteStride == 0 ? elementSize : view.byteStride;
    if (stride < elementSize) throw Refusal{name + " has elements wider than their stride"};
    // Has to come before the range check, where count - 1 would wrap for 0.
    if (accessor.count == 0) throw Refusal{name + " is empty"};
    const std::size_t room = view.byteLength;
    // The last element needs its own size but not a whole stride. With elements of 12 bytes, a
    // stride of 16 and 60 bytes of room, (60 - 12) / 16 = 3, so 4 elements fit: the last starts at
    // 48 and ends at 60.
    if (accessor.byteOffset > room || elementSize > room - accessor.byteOffset ||
        (accessor.count - 1) > (room - accessor.byteOffset - elementSize) / stride)
        throw Refusal{name + " reaches past the end of its buffer view"};
    return {data.data() + view.byteOffset + accessor.byteOffset, stride, accessor.count};
}

// At most `most` of them, refused before any is read.
std::vector<glm::vec3> ReadVec3(const tinygltf::Model& gltf, int index, std::size_t most,
                                const std::string& what) {
    // Locate comes first: it proves the index good for the lookup below and gives the count
    // without touching an element. The message names the limit for the whole model, though `most`
    // is what earlier primitives have left of it.
    const Elements elements = Locate(gltf, index, 3 * sizeof(float), what);
    if (elements.count > most)
        throw Refusal{"more than " + std::to_string(kMaxModelVertices) + " vertices"};
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
    if (accessor.type != TINYGLTF_TYPE_VEC3 || accessor.componentType != kFloat ||
        accessor.normalized)
        throw Refusal{what + " is not three floats a vertex"};
    std::vector<glm::vec3> values(elements.count);
    for (std::size_t i = 0; i < elements.count; ++i) {
        float xyz[3];
        std::memcpy(xyz, elements.first + i * elements.stride, sizeof xyz);
        values[i] = {xyz[0], xyz[1], xyz[2]};
        // A NaN let through here would slip past comparisons later on, in the bounds for one.
        if (!Finite(values[i])) throw Refusal{what + " holds a number that is not finite"};
    }
    return values;
}

// At most `most` of them, refused before any is read.
std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& gltf, int index,
                                       std::size_t vertexCount, std::size_t most,
                                       const std::string& what) {
    const std::string name = what + " indices";
    // Checked here as well as in Locate, since the component type must be looked up first to learn
    // the element size that Locate asks for.
    if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size())
        throw Refusal{name + " name accessor " + std::to_string(index) + ", which is missing"};
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
    std::size_t size = 0;
    switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            size = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            size = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            size = 4;
            break;
        default:
            throw Refusal{name + " are not unsigned integers"};
    }
    if (accessor.type != TINYGLTF_TYPE_SCALAR) throw Refusal{name + " are not scalars"};
    const Elements elements = Locate(gltf, index, size, name);
    // `most` counts indices, three to a triangle, while the message speaks of triangles.
    if (elements.count > most)
        throw Refusal{"more than " + std::to_string(kMaxModelTriangles) + " triangles"};
    std::vector<std::uint32_t> indices(elements.count);
    for (std::size_t i = 0; i < elements.count; ++i) {
        const unsigned char* at = elements.first + i * elements.stride;
        std::uint32_t value = 0;
        if (size == 1) {
            value = *at;
        } else if (size == 2) {
            std::uint16_t shortValue;
            std::memcpy(&shortValue, at, 2);
            value = shortValue;
        } else {
            std::memcpy(&value, at, 4);
        }
        // Indices leave here below vertexCount, so whoever uses them can look up vertices
        // directly.
        if (value >= vertexCount)
            throw Refusal{name + " name vertex " + std::to_string(value) + " of " +
                          std::to_string(vertexCount)};
        indices[i] = value;
    }
    return indices;
}

// The node's place relative to its parent. A matrix, when given, is taken alone; otherwise the
// result is translation * rotation * scale, so scale acts first: a scale of 2 and a shift of 1
// along x take x = 1 to 3. Parts left out count as doing nothing.
glm::mat4 LocalTransform(const tinygltf::Node& node, const std::string& what) {
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16 || !AllFinite(node.matrix))
            throw Refusal{what + " has a matrix that is not 16 finite numbers"};
        glm::mat4 matrix;
        // Both glTF and glm store matrices column by column, so number 12 goes to matrix[3][0],
        // the shift along x.
        for (int i = 0; i < 16; ++i)
            matrix[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return matrix;
    }
    glm::mat4 matrix(1.0f);
    if (!node.translation.empty()) {
        if (node.translation.size() != 3 || !AllFinite(node.translation))
            throw Refusal{what + " has a translation that is not 3 finite numbers"};
        // Set while the rest is still the identity. The rotation and scale below are multiplied on
        // the right and so leave this column as it is.
        matrix[3] = glm::vec4(static_cast<float>(node.translation[0]),
                              static_cast<float>(node.translation[1]),
                              static_cast<float>(node.translation[2]), 1.0f);
    }
    if (!node.rotation.empty()) {
        if (node.rotation.size() != 4 || !AllFinite(node.rotation))
            throw Refusal{what + " has a rotation that is not 4 finite numbers"};
        // glTF writes quaternions x, y, z, w.
        const glm::quat rotation = glm::normalize(
            glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
        if (!std::isfinite(rotation.w)) throw Refusal{what + " has a rotation of length 0"};
        matrix *= glm::mat4_cast(rotation);
    }
    if (!node.scale.empty()) {
        if (node.scale.size() != 3 || !AllFinite(node.scale))
            throw Refusal{what + " has a scale that is not 3 finite numbers"};
        matrix = glm::scale(
            matrix, glm::vec3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                              static_cast<float>(node.scale[2])));
    }
    return matrix;
}

}  // namespace

// Walks the default scene's node trees and places every mesh in model space.
struct ModelBuilder {
    // Borrowed from FromBytes; it has to stay in place for as long as the builder works.
    const tinygltf::Model& gltf;
    OrganModel model;
    std::vector<int> parents;  // per node: how many times a scene or a node lists it
    // Counts vertices as placed: a mesh that two nodes use is stored twice and counts twice
    // against kMaxModelVertices.
    std::size_t vertexTotal = 0;
    std::size_t triangleTotal = 0;

    // Copies colour, roughness and sidedness into the primitive. With no material the primitive
    // keeps the values it was made with.
    void Material(int index, ModelPrimitive& primitive, const std::string& what) const {
        if (index < 0) return;  // glTF's default material: white and matte
        if (static_cast<std::size_t>(index) >= gltf.materials.size())
            throw Refusal{what + " names material " + std::to_string(index) + ", which is missing"};
        const tinygltf::Material& material = gltf.materials[static_cast<std::size_t>(index)];
        const auto& pbr = material.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() != 4 || !AllFinite(pbr.baseColorFactor))
            throw Refusal{"material " + std::to_string(index) +
                          " has a base colour that is not 4 finite numbers"};
        for (int c = 0; c < 4; ++c)
            primitive.baseColor[c] = std::clamp(
                static_cast<float>(pbr.baseColorFactor[static_cast<std::size_t>(c)]), 0.0f, 1.0f);
        // Tested before the clamp, because clamping a NaN gives back a NaN.
        if (!std::isfinite(pbr.roughnessFactor))
            throw Refusal{"material " + std::to_string(index) +
                          " has a roughness that is not finite"};
        primitive.roughness = std::clamp(static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
        primitive.doubleSided = material.doubleSided;
        // An opaque material's alpha is no part of its look (glTF: alphaMode, OPAQUE unless
        // said); a mask's cut-off is drawn as opaque.
        primitive.blended = material.alphaMode == "BLEND";
        if (!primitive.blended) primitive.baseColor.a = 1.0f;
    }

    ModelPrimitive Primitive(const tinygltf::Primitive& source, const glm::mat4& transform,
                             const std::string& what) {
        if (source.mode != TINYGLTF_MODE_TRIANGLES)
            throw Refusal{what + " draws mode " + std::to_string(source.mode) +
                          "; only triangles are drawn"};
        const auto position = source.attributes.find("POSITION");
        const auto normal = source.attributes.find("NORMAL");
        if (position == source.attributes.end()) throw Refusal{what + " has no POSITION"};
        if (normal == source.attributes.end()) throw Refusal{what + " has no NORMAL"};
        // Cannot wrap: ReadVec3 refuses more than this room, so vertexTotal stays at or below the
        // limit. The same holds for triangleTotal and indexRoom.
        const std::size_t vertexRoom = kMaxModelVertices - vertexTotal;
        const std::vector<glm::vec3> positions =
            ReadVec3(gltf, position->second, vertexRoom, what + " POSITION");
        const std::vector<glm::vec3> normals =
            ReadVec3(gltf, normal->second, vertexRoom, what + " NORMAL");
        // The loop below reads normals[i] for each position, so a shorter list would be read past
        // its end.
        if (normals.size() != positions.size())
            throw Refusal{what + " has " + std::to_string(positions.size()) + " positions but " +
                          std::to_string(normals.size()) + " normals"};
        vertexTotal += positions.size();

        ModelPrimitive primitive;
        const std::size_t indexRoom = 3 * (kMaxModelTriangles - triangleTotal);
        if (source.indices >= 0) {
            primitive.indices =
                ReadIndices(gltf, source.indices, positions.size(), indexRoom, what);
        } else {
            if (positions.size() > indexRoom)
                throw Refusal{"more than " + std::to_string(kMaxModelTriangles) + " triangles"};
            primitive.indices.resize(positions.size());
            // Without indices the vertices are taken in order, three to a triangle: six of them
            // give 0 to 5, two triangles.
            std::iota(primitive.indices.begin(), primitive.indices.end(), 0u);
        }
        if (primitive.indices.size() % 3 != 0)
            throw Refusal{what + " has " + std::to_string(primitive.indices.size()) +
                          " indices, which is no whole number of triangles"};
        triangleTotal += primitive.indices.size() / 3;
        Material(source.material, primitive, what);

        // Normals need the inverse transpose to stay at right angles to a surface that is scaled
        // unevenly: stretching x by 2 turns the direction (1, 1, 0) into (0.5, 1, 0), not (2, 1,
        // 0). Piece has already refused transforms too flat to invert.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
        primitive.vertices.resize(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const glm::vec3 placed = glm::vec3(transform * glm::vec4(positions[i], 1.0f));
            // Finite positions can still overflow when large scales multiply up along the tree.
            if (!Finite(placed)) throw Refusal{what + " is placed beyond the range of floats"};
            glm::vec3 turned = normalMatrix * normals[i];
            const float length = glm::length(turned);
            // A normal of length 0, or one whose length overflows, cannot be brought to length 1;
            // it points straight up instead of spreading NaNs.
            turned = length > 0.0f && std::isfinite(length) ? turned / length : glm::vec3(0, 1, 0);
            primitive.vertices[i] = {placed, turned};
        }
        return primitive;
    }

    // Makes one piece of one node with a mesh, whose triangles are stored in model space, so the
    // node's transform is not needed afterwards. Walk calls it only for mesh numbers of 0 and
    // above, hence the check against the upper end alone.
    void Piece(const tinygltf::Node& node, int index, const glm::mat4& transform) {
        const std::string what = "node " + std::to_string(index);
        if (node.name.empty()) throw Refusal{what + " has a mesh but no name"};
        if (static_cast<std::size_t>(node.mesh) >= gltf.meshes.size())
            throw Refusal{what + " names mesh " + std::to_string(node.mesh) + ", which is missing"};
        // The determinant is the factor by which volume changes, so even scales count cubed: 0.001
        // gives 1e-9 and passes, 0.00001 gives 1e-15 and is refused.
        if (std::abs(glm::determinant(glm::mat3(transform))) < 1e-12f)
            throw Refusal{what + " (" + Quoted(node.name) + ") is flattened by its transform"};
        const tinygltf::Mesh& mesh = gltf.meshes[static_cast<std::size_t>(node.mesh)];
        if (mesh.primitives.empty())
            throw Refusal{"mesh " + std::to_string(node.mesh) + " has no primitives"};

        ModelPiece piece;
        piece.name = node.name;
        // The box starts inside out, so the first vertex sets both corners. lowest() is the most
        // negative float; min() would be the smallest positive one.
        piece.boundsMin = glm::vec3(std::numeric_limits<float>::max());
        piece.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            ModelPrimitive primitive =
                Primitive(mesh.primitives[p], transform,
                          "mesh " + std::to_string(node.mesh) + " primitive " + std::to_string(p));
            for (const ModelVertex& vertex : primitive.vertices) {
                piece.boundsMin = glm::min(piece.boundsMin, vertex.position);
                piece.boundsMax = glm::max(piece.boundsMax, vertex.position);
            }
            piece.primitives.push_back(std::move(primitive));
        }
        model.pieces_.push_back(std::move(piece));
    }

    // A node listed by a scene or a parent. glTF's node hierarchy is a set of disjoint trees: a
    // second parent would draw a piece twice, a cycle would never end.
    void Claim(int index) {
        // The range check also guards the lookup in `parents` just below.
        if (index < 0 || static_cast<std::size_t>(index) >= gltf.nodes.size())
            throw Refusal{"node " + std::to_string(index) + " is missing"};
        // In a cycle where 0 lists 1 and 1 lists 0, node 0 is claimed once as a root and again as
        // a child of 1, which refuses the file before it is visited twice.
        if (++parents[static_cast<std::size_t>(index)] > 1)
            throw Refusal{"node " + std::to_string(index) + " has more than one parent"};
    }

    // Depth first, parents before their children, without recursion: a chain of nodes may be as
    // long as the file has nodes. Each node is claimed before it is stacked, so the stack never
    // holds more entries than there are nodes.
    void Walk(const std::vector<int>& roots) {
        struct Visit {
            int node;
            glm::mat4 parentTransform;
        };
        std::vector<Visit> stack;
        // All the children are claimed before any is stacked, and they are stacked last to first,
        // so that children 4 and 7 come off as 4, then 7, the order the file lists them in.
        const auto stackChildren = [&](const std::vector<int>& children, const glm::mat4& parent) {
            for (int child : children) Claim(child);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                stack.push_back({*child, parent});
        };
        stackChildren(roots, glm::mat4(1.0f));
        while (!stack.empty()) {
            // Copied out, since popping ends the entry's life and stacking the children may move
            // the whole stack.
            const Visit visit = stack.back();
            stack.pop_back();
            const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(visit.node)];
            const glm::mat4 transform =
                visit.parentTransform * LocalTransform(node, "node " + std::to_string(visit.node));
            // A node without a mesh makes no piece, but its transform still carries on to its
            // children.
            if (node.mesh >= 0) Piece(node, visit.node, transform);
            stackChildren(node.children, transform);
        }
    }

    // Sorted rather than hashed, so that no choice of names makes the check slow.
    void IndexNames() {
        // Holds positions in pieces_, ordered by name, while the pieces keep the order of the
        // walk. Moving pieces about after this would make Find return the wrong ones.
        std::vector<std::uint32_t>& byName = model.byName_;
        byName.resize(model.pieces_.size());
        std::iota(byName.begin(), byName.end(), 0u);
        const auto name = [this](std::uint32_t piece) -> const std::string& {
            return model.pieces_[piece].name;
        };
        std::sort(byName.begin(), byName.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return name(a) < name(b); });
        // After sorting, equal names stand side by side, so comparing neighbours finds any pair:
        // "pipe", "bell", "pipe" sorts to bell, pipe, pipe. Nodes without a mesh are not in the
        // list and may share names.
        const auto twice = std::adjacent_find(
            byName.begin(), byName.end(),
            [&](std::uint32_t a, std::uint32_t b) { return name(a) == name(b); });
        if (twice != byName.end()) throw Refusal{"two nodes are named " + Quoted(name(*twice))};
    }

    void Build() {
        if (gltf.scenes.empty()) throw Refusal{"the file has no scene"};
        // With no default scene given, the first one is taken.
        const int sceneIndex = gltf.defaultScene < 0 ? 0 : gltf.defaultScene;
        if (static_cast<std::size_t>(sceneIndex) >= gltf.scenes.size())
            throw Refusal{"the default scene " + std::to_string(sceneIndex) + " is missing"};
        // Must be sized before the walk, since Claim counts in it by node number.
        parents.assign(gltf.nodes.size(), 0);
        Walk(gltf.scenes[static_cast<std::size_t>(sceneIndex)].nodes);
        if (model.pieces_.empty()) throw Refusal{"the scene has no node with a mesh"};
        IndexNames();
        // The whole model's box starts from the first piece, which exists because an empty list
        // was refused above.
        model.boundsMin_ = model.pieces_.front().boundsMin;
        model.boundsMax_ = model.pieces_.front().boundsMax;
        for (const ModelPiece& piece : model.pieces_) {
            model.boundsMin_ = glm::min(model.boundsMin_, piece.boundsMin);
            model.boundsMax_ = glm::max(model.boundsMax_, piece.boundsMax);
        }
    }

    // A file's bytes, glTF's JSON text or a binary glTF, read into a model; a refusal says why,
    // without naming the file.
    static Result<OrganModel> FromBytes(std::string_view bytes, const fs::path& folder) {
        // Comes first because the room left for other files, and the sum in Reckon, are found by
        // subtracting this size from the limit.
        if (bytes.size() > kMaxModelBytes)
            return Failure("larger than " + std::to_string(kMaxModelBytes) + " bytes");
        std::error_code code;
        FolderAccess access{fs::weakly_canonical(folder, code), kMaxModelBytes - bytes.size(), {}};
        if (code) return Failure("cannot open its folder: " + code.message());
        try {
            const bool binary = IsBinaryGltf(bytes);
            // Has to run before tinygltf sees the bytes: it keeps the cost of the parse below
            // within the limits. For a binary file only the JSON chunk is reckoned, but the whole
            // file's size is charged.
            Reckon(binary ? JsonChunk(bytes) : bytes, bytes.size());
            tinygltf::TinyGLTF reader;
            // tinygltf keeps the pointer to `access` and hands it to each callback, so `access`
            // must outlive the load.
            reader.SetFsCallbacks({&FolderAccess::Exists, &FolderAccess::Expand,
                                   &FolderAccess::Read, &FolderAccess::Write, &access});
            reader.SetImageLoader(&SkipImage, nullptr);
            tinygltf::Model gltf;
            std::string error;
            std::string warning;
            const bool read =
                binary ? reader.LoadBinaryFromMemory(
                             &gltf, &error, &warning,
                             reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<unsigned int>(bytes.size()), access.folder.string())
                       : reader.LoadASCIIFromString(&gltf, &error, &warning, bytes.data(),
                                                    static_cast<unsigned int>(bytes.size()),
                                                    access.folder.string());
            if (!read) return Failure(FirstLine(error));
            // The parsed model has its own copies of these bytes by now; letting go of them here
            // keeps them from adding to the memory that the vertices are about to take.
            access.read.clear();
            ModelBuilder builder{gltf, {}, {}, 0, 0};
            builder.Build();
            // A member of a local is not moved from by itself on return, so the move is spelt out
            // to spare a copy of all the vertices.
            return std::move(builder.model);
        } catch (const Refusal& refusal) {
            return Failure(refusal.what);
        } catch (const std::exception& failure) {
            // Whatever else goes wrong inside tinygltf (an allocation, a JSON value of an
            // unexpected kind) refuses the file as well, rather than ending the app.
            return Failure("unreadable glTF: " + FirstLine(failure.what()));
        }
    }
};

// Binary search through byName_, so it relies on the order made by IndexNames. The pointer leads
// into pieces_ and must not outlive them.
const ModelPiece* OrganModel::Find(std::string_view name) const {
    const auto found = std::lower_bound(byName_.begin(), byName_.end(), name,
                                        [this](std::uint32_t piece, std::string_view wanted) {
                                            return pieces_[piece].name < wanted;
                                        });
    // The search stops at the first name not less than the wanted one, which need not be equal:
    // among "bell" and "pipe", asking for "drum" stops at "pipe" and gives null.
    if (found == byName_.end() || pieces_[*found].name != name) return nullptr;
    return &pieces_[*found];
}

// `name` serves only to begin the message; buffers are looked for in `folder`.
Result<OrganModel> OrganModel::Parse(std::string_view bytes, const fs::path& folder,
                                     const std::string& name) {
    Result<OrganModel> model = ModelBuilder::FromBytes(bytes, folder);
    if (!model) return Failure(name + ": " + model.Error());
    return model;
}

Result<OrganModel> OrganModel::Read(const fs::path& file) {
    const auto bytes = ReadSmallFile(file, kMaxModelBytes);
    if (!bytes) return Failure(bytes.Errors());
    // The view covers bytes owned by this function, which live until FromBytes is done with them.
    // Buffers named by URI are looked for beside the file.
    return ModelBuilder::FromBytes({reinterpret_cast<const char*>(bytes->data()), bytes->size()},
                                   file.parent_path());
}

// Read with the file's full path put before the message, since refusals from FromBytes do not name
// the file.
Result<OrganModel> OrganModel::Load(const fs::path& file) {
    Result<OrganModel> model = Read(file);
    if (!model) return Failure(file.string() + ": " + model.Error());
    return model;
}

}  // namespace arbook
