/*
 * Turns symbol frequencies into code lengths, and lengths into canonical codes. BuildLengths
 * builds an ordinary Huffman tree with UnlimitedLengths and, while the deepest leaf exceeds the
 * limit, flattens the weights and builds again. BuildCodes needs only the lengths, so a reader
 * that has them can derive the same codes.
 */
#include "tools/orvpack/HuffmanBuilder.h"

#include <algorithm>
#include <queue>

namespace OrvanePack {

namespace {

constexpr int LONGEST_CODE = 15;

struct SNode {
    std::uint64_t weight;
    int index;  // into the node arrays; leaves first
};

struct SHeavier {
    bool operator()(const SNode& a, const SNode& b) const
    {
        // priority_queue keeps the largest element on top, so the comparison is reversed to bring
        // out the lightest node. Ties go to the lower index, which makes the result repeatable.
        return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
    }
};

} // namespace

std::vector<std::uint8_t> CHuffmanBuilder::UnlimitedLengths(const std::vector<std::uint32_t>& frequencies)
{
    const int symbols = static_cast<int>(frequencies.size());
    std::vector<std::uint8_t> lengths(symbols, 0);
    std::vector<int> parent;        // parent node of every node
    std::vector<int> leafSymbol;    // symbol of every leaf node
    std::priority_queue<SNode, std::vector<SNode>, SHeavier> queue;
    for (int s = 0; s < symbols; ++s) {
        if (frequencies[s] == 0)
            continue;
        // Leaves are numbered by their place in leafSymbol, and parent grows in step with it.
        queue.push({frequencies[s], static_cast<int>(leafSymbol.size())});
        leafSymbol.push_back(s);
        parent.push_back(-1);
    }
    const int leaves = static_cast<int>(leafSymbol.size());
    if (leaves == 0)
        return lengths;
    // A lone leaf would be the root, at depth 0, and get no code; it is given one bit instead.
    if (leaves == 1) {
        lengths[leafSymbol[0]] = 1;
        return lengths;
    }
    // Frequencies 5, 2, 1 join 1 and 2 into 3, then 3 and 5 into 8, giving lengths 1, 2, 2.
    while (queue.size() > 1) {
        SNode a = queue.top();
        queue.pop();
        SNode b = queue.top();
        queue.pop();
        const int node = static_cast<int>(parent.size());
        parent.push_back(-1);
        parent[a.index] = node;
        parent[b.index] = node;
        queue.push({a.weight + b.weight, node});
    }
    // Depth of each node: parents are created after their children, so walk from the root down.
    std::vector<int> depth(parent.size(), 0);
    // The last node is the root and keeps depth 0, so the walk starts one before it.
    for (int node = static_cast<int>(parent.size()) - 2; node >= 0; --node)
        depth[node] = depth[parent[node]] + 1;
    // The cap keeps the depth within a byte and still far above any limit, so BuildLengths rejects
    // it.
    for (int leaf = 0; leaf < leaves; ++leaf)
        lengths[leafSymbol[leaf]] = static_cast<std::uint8_t>(std::min(depth[leaf], 255));
    return lengths;
}

std::vector<std::uint8_t> CHuffmanBuilder::BuildLengths(const std::vector<std::uint32_t>& frequencies,
                                                        int maxLength)
{
    maxLength = std::clamp(maxLength, 1, LONGEST_CODE);
    std::vector<std::uint32_t> scaled = frequencies;
    for (;;) {
        std::vector<std::uint8_t> lengths = UnlimitedLengths(scaled);
        if (*std::max_element(lengths.begin(), lengths.end()) <= maxLength)
            return lengths;
        // Flatten the distribution and try again; with all weights equal the tree is balanced,
        // so this ends for any table that fits the limit at all.
        for (std::uint32_t& f : scaled) {
            // Adding 1 keeps used symbols above 0, so none loses its code: 100 becomes 51, 3
            // becomes 2, and 1 stays 1.
            if (f != 0)
                f = f / 2 + 1;
        }
    }
}

std::vector<std::uint16_t> CHuffmanBuilder::BuildCodes(const std::vector<std::uint8_t>& lengths)
{
    int count[LONGEST_CODE + 1] = {};
    for (std::uint8_t length : lengths) {
        if (length > 0 && length <= LONGEST_CODE)
            ++count[length];
    }
    std::uint32_t next[LONGEST_CODE + 2] = {};
    // First code of each length. Lengths 1, 2, 2 give next[1] = 0 and next[2] = (0 + 1) * 2 = 2,
    // so the codes are 0, 10 and 11.
    for (int k = 2; k <= LONGEST_CODE; ++k)
        next[k] = (next[k - 1] + static_cast<std::uint32_t>(count[k - 1])) * 2;
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] > 0 && lengths[s] <= LONGEST_CODE)
            codes[s] = static_cast<std::uint16_t>(next[lengths[s]]++);
    }
    return codes;
}

} // namespace OrvanePack
