/*
 * Reads the products on sale from JSON, checks them and answers lookups by name. Reading does not
 * stop at the first mistake: each fault is added to a list, the product it belongs to is left out,
 * and the rest are kept, so a returned catalogue may be incomplete and the caller has to look at
 * the faults. Load fetches the text and hands it to FromText. Instance serves the installed
 * catalogue, or one it loads itself when none is installed.
 */
#include "game/store/ProductCatalogue.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/JsonReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace game {

namespace {

const ProductCatalogue* g_instance = nullptr;

// Far beyond any bundle; keeps a typo from granting billions.
constexpr int kMaxCount = 100000;

// One bad entry voids the whole list, so a product is never sold with part of its contents
// missing. The loop still goes on to the end, so that a single run reports the faults of all
// entries.
std::optional<ProductContents> ReadContents(JsonReader& reader, const Json& list, const std::string& field) {
    if (!reader.ExpectArray(list, field))
        return std::nullopt;
    ProductContents contents;
    bool ok = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string entry = JsonReader::Index(field, i);
        if (!reader.ExpectObject(list[i], entry)) {
            ok = false;
            continue;
        }
        const std::optional<std::string> type = reader.String(list[i], "type", entry + ".type", true);
        const std::optional<int> count = reader.Int(list[i], "count", entry + ".count", true);
        const std::optional<RewardType> kind = type ? RewardFromName(*type) : std::nullopt;
        // Reported only when a type was read; a missing one is left to the reader, which was told
        // the field is required. The count below is treated the same way.
        if (type && !kind)
            reader.Fault(entry + ".type", fmt::format("'{}' is no kind of reward", *type));
        // Both ends are allowed: 1 and 100000 pass, 0 and 100001 are faults.
        if (count && (*count < 1 || *count > kMaxCount))
            reader.Fault(entry + ".count", fmt::format("must be 1 to {} (is {})", kMaxCount, *count));
        if (!kind || !count || *count < 1 || *count > kMaxCount) {
            ok = false;
            continue;
        }
        // Each kind may appear once. Two GOLDCOIN entries of 500 are a fault, not a total of 1000.
        const bool repeated = std::any_of(contents.begin(), contents.end(),
                                          [&](const auto& earlier) { return earlier.first == *kind; });
        if (repeated) {
            reader.Fault(entry + ".type", fmt::format("'{}' is given twice", *type));
            ok = false;
            continue;
        }
        contents.emplace_back(*kind, *count);
    }
    // Only a list that was empty from the start gets this fault. One whose entries were all
    // rejected has ok false already and is not reported a second time.
    if (ok && contents.empty()) {
        reader.Fault(field, "must give something");
        ok = false;
    }
    return ok ? std::optional(contents) : std::nullopt;
}

// All required fields are read before the first of them can reject the product, so one pass names
// everything wrong with it.
std::optional<ProductInfo> ReadProduct(JsonReader& reader, const Json& entry, const std::string& field) {
    if (!reader.ExpectObject(entry, field))
        return std::nullopt;
    ProductInfo product;
    const std::optional<std::string> name = reader.String(entry, "name", field + ".name", true);
    const std::optional<std::string> price = reader.String(entry, "price", field + ".price", true);
    const Json* consumable = reader.Member(entry, "consumable", field + ".consumable", true);
    if (consumable && !consumable->is_boolean()) {
        reader.Fault(field + ".consumable", "must be true or false");
        // Null makes the combined check below reject the product, just as a missing field does.
        consumable = nullptr;
    }
    if (name && name->empty())
        reader.Fault(field + ".name", "must not be empty");
    if (price && price->empty())
        reader.Fault(field + ".price", "must not be empty");
    const Json* list = reader.Member(entry, "contents", field + ".contents", true);
    std::optional<ProductContents> contents = list ? ReadContents(reader, *list, field + ".contents") : std::nullopt;
    if (!name || name->empty() || !price || price->empty() || !consumable || !contents)
        return std::nullopt;
    const std::optional<std::string> title = reader.String(entry, "title", field + ".title", false);
    // A missing title is fine and becomes an empty text. If String gives nothing although Member
    // finds the field, its value is of the wrong type, and the product is rejected.
    if (!title && reader.Member(entry, "title", field + ".title", false))
        return std::nullopt; // there, but no text
    return ProductInfo{*name, *price, consumable->get<bool>(), std::move(*contents), title.value_or("")};
}

} // namespace

ProductCatalogue ProductCatalogue::FromText(std::string_view text, const std::string& source,
                                            std::vector<std::string>& faults) {
    JsonReader reader(source);
    ProductCatalogue catalogue;
    const std::optional<Json> document = reader.Parse(text);
    const Json* list = nullptr;
    if (document && reader.ExpectObject(*document, ""))
        list = reader.Member(*document, "products", "products", true);
    if (list && reader.ExpectArray(*list, "products")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string field = JsonReader::Index("products", i);
            std::optional<ProductInfo> product = ReadProduct(reader, (*list)[i], field);
            if (!product)
                continue;
            // The first product of a name stays; a later one is reported and left out.
            if (catalogue.Find(product->name)) {
                reader.Fault(field + ".name", fmt::format("'{}' is sold twice", product->name));
                continue;
            }
            catalogue.m_products.push_back(std::move(*product));
        }
        // Checked against the products accepted above, so a required one that was dropped for a
        // fault is reported here as well.
        for (std::string_view required : kRequired)
            if (!catalogue.Find(required))
                reader.Fault("products", fmt::format("must sell '{}'", required));
    }
    // Appended, so faults the caller collected earlier are kept.
    faults.insert(faults.end(), reader.Faults().begin(), reader.Faults().end());
    return catalogue;
}

ProductCatalogue ProductCatalogue::Load(const engine::Resources& resources, std::vector<std::string>& faults) {
    const std::string source = fmt::format("Product catalogue {}", kPath);
    std::string problem;
    const std::optional<std::string> text = resources.LoadText(kPath, problem);
    // An unreadable file gives one fault and an empty catalogue, in which every lookup misses.
    if (!text) {
        faults.push_back(fmt::format("{}: {}", source, problem));
        return {};
    }
    return FromText(*text, source, faults);
}

// The installed catalogue is looked for on each call, so one set later takes over from the
// fallback. The fallback is loaded once and kept even when it has faults, so they are logged a
// single time.
const ProductCatalogue& ProductCatalogue::Instance() {
    if (g_instance)
        return *g_instance;
    static std::unique_ptr<ProductCatalogue> fallback;
    if (!fallback) {
        std::vector<std::string> faults;
        fallback = std::make_unique<ProductCatalogue>(Load(engine::Resources::Instance(), faults));
        for (const std::string& fault : faults)
            engine::Log::Error("{}", fault);
    }
    return *fallback;
}

void ProductCatalogue::SetInstance(const ProductCatalogue* catalogue) {
    g_instance = catalogue;
}

// The name must match exactly. The pointer leads into m_products, so it is good only while the
// catalogue lives and that list does not change.
const ProductInfo* ProductCatalogue::Find(std::string_view name) const {
    for (const ProductInfo& product : m_products)
        if (product.name == name)
            return &product;
    return nullptr;
}

// An unknown name gets a shared empty list, so the reference is valid either way.
const ProductContents& ProductCatalogue::Contents(std::string_view name) const {
    static const ProductContents none;
    const ProductInfo* product = Find(name);
    return product ? product->contents : none;
}

// Decided by contents, not by name: a bundle of coins and NOADS counts too, which lets a restore
// bring its advert removal back. An unknown name gives false.
bool ProductCatalogue::RemovesAds(std::string_view name) const {
    const ProductContents& contents = Contents(name);
    return std::any_of(contents.begin(), contents.end(),
                       [](const auto& entry) { return entry.first == RewardType::NOADS; });
}

// Passes on only what the store needs to sell a product; the contents stay here, because granting
// is the game's part.
std::vector<engine::StoreProduct> ProductCatalogue::StoreProducts() const {
    std::vector<engine::StoreProduct> products;
    for (const ProductInfo& product : m_products)
        products.push_back({product.name, product.price, product.consumable, product.title});
    return products;
}

} // namespace game
