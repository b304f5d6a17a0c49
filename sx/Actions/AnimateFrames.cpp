/*
 * Turns a frame-list text into frame names, and those into a shared animation.
 * animationOfFrameList() asks the engine's cache first; on a miss framesOfFrameList() cuts off the
 * folder and either takes the names as listed or has indexedFrames() count them out. Listed names
 * are passed on without asking the image manager, while indexed ones are looked up there. An empty
 * result is reported and not cached, so the next call builds it again.
 */
#include "sx/Actions/AnimateFrames.h"

#include <algorithm>
#include <cstdio>

#include "engine/sprite/AnimationCache.h"
#include "sx/ImageManager.h"
#include "sx/common/Animation.h"
#include "sx/common/Conversions.h"
#include "sx/common/Split.h"
#include "sx/loadxml/xmlLoader.h"

namespace sx {

namespace {

// More frame names than this from one frame list are taken as hostile data.
constexpr long long kMaxFrames = 10000;

// The list after "key:" (taken from the key on when it stands at 0 or 1, else the whole text), less
// a final "]".
std::string listAfter(std::string_view text, size_t at, std::string_view key) {
    // Position 1 allows for the "[" in front when no folder part was cut off before:
    // "[frames:a.png,b.png]" becomes "a.png,b.png".
    std::string_view list = at <= 1 ? text.substr(at + key.size()) : text;
    if (!list.empty() && list.back() == ']') list.remove_suffix(1);
    return std::string(list);
}

// Works in two passes, because the common width and the total must be known before the first name
// is written. The pieces "walk.png" and "8:11" give width 2 and count 4, then walk08.png to
// walk11.png.
std::vector<std::string> indexedFrames(const std::string& folder, const std::vector<std::string>& pieces,
                                       std::string_view frameList) {
    std::vector<std::string> frames;
    if (pieces.size() < 2) {
        xmlLoader::dataError("frame list [%.*s]: list.size() >= 2", static_cast<int>(frameList.size()),
                             frameList.data());
        return frames;
    }
    const std::string& name = pieces.front();
    // The number goes in front of the last dot, or at the end of a name that has none.
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);

    struct Range {
        int first, last;
    };
    std::vector<Range> ranges;
    size_t width = 0;
    long long count = 0;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        const size_t colon = piece.find(':');
        // Without a colon, substr(0, npos) is the whole piece, so a single N becomes the range
        // N:N.
        const std::string firstText = piece.substr(0, colon);
        const std::string lastText = colon == std::string::npos ? firstText : piece.substr(colon + 1);
        // Measured on the text rather than the value, so zeros already written count: "01:3" has
        // width 2.
        width = std::max({width, firstText.size(), lastText.size()});
        const Range range{strToInt(firstText), strToInt(lastText)};
        // Widened before subtracting, as the difference of two ints can overflow an int. 10:7
        // counts 4.
        count += std::llabs(static_cast<long long>(range.last) - range.first) + 1;
        ranges.push_back(range);
    }
    // The count bounds the loop below, and the width keeps a padded number inside its 48-character
    // buffer.
    if (count > kMaxFrames || width > 32) {
        xmlLoader::dataError("frame list [%.*s] names too many frames", static_cast<int>(frameList.size()),
                             frameList.data());
        return frames;
    }
    const ImageManager& images = ImageManager::shared();
    char number[48];
    for (const Range& range : ranges) {
        const long long step = range.first <= range.last ? 1 : -1;
        for (long long n = range.first;; n += step) {
            std::snprintf(number, sizeof number, "%0*lld", static_cast<int>(width), n);
            std::string frame = folder + base + number + extension;
            // A gap in the numbering is skipped and the rest of the range still tried.
            if (images.spriteFrame(frame)) frames.push_back(std::move(frame));
            // Tested after the body, so the last index is included and a range N:N runs once.
            if (n == range.last) break;
        }
    }
    return frames;
}

}  // namespace

std::vector<std::string> framesOfFrameList(std::string_view frameList) {
    std::string_view rest = frameList;
    std::string folder;
    constexpr std::string_view kFolder = "folder:";
    // npos is the largest size_t, so this test also fails when the key is absent.
    // "[folder:units/,frames:a.png]" gives the folder "units/" and leaves "frames:a.png]".
    if (const size_t at = rest.find(kFolder); at <= 1) {
        const size_t from = at + kFolder.size();
        const size_t comma = rest.find(',', from);
        folder = std::string(rest.substr(from, comma == std::string_view::npos ? rest.npos : comma - from));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }

    std::vector<std::string> pieces;
    constexpr std::string_view kFrames = "frames:", kIndexes = "indexes:";
    if (const size_t at = rest.find(kFrames); at != std::string_view::npos) {
        splitList(pieces, listAfter(rest, at, kFrames), ',');
        // Plain joining: the folder text has to bring its own final slash.
        for (std::string& piece : pieces) piece = folder + piece;
        return pieces;
    }
    if (const size_t at = rest.find(kIndexes); at != std::string_view::npos) {
        splitList(pieces, listAfter(rest, at, kIndexes), ',');
        return indexedFrames(folder, pieces, frameList);
    }
    xmlLoader::dataError("frame list [%.*s] names no frames: 0", static_cast<int>(frameList.size()),
                         frameList.data());
    return {};
}

IntrusivePtr<eng::Animation> animationOfFrameList(const std::string& frameList, float duration) {
    auto* cache = eng::AnimationCache::getInstance();
    if (eng::Animation* cached = cache->getAnimation(frameList)) return cached;
    IntrusivePtr<eng::Animation> animation = createAnimation(framesOfFrameList(frameList), duration);
    if (!animation || animation->getFrames().empty()) {
        xmlLoader::dataError("Animate: frame list [%s] gives no frame", frameList.c_str());
        return nullptr;
    }
    // The text is the key, so the same frames written differently make separate entries.
    cache->addAnimation(animation.ptr(), frameList);
    return animation;
}

}  // namespace sx
