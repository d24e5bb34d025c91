#pragma once

#include <string>
#include <vector>

#include "game/data/ResLoader.h"

namespace levelgen {

// What the generator asks of the game's own catalogue (read by the game's ResLoader, so the
// kinds of items and the tag pools are the game's, not a copy of its rules).
class GeneratorCatalogue {
  public:
    explicit GeneratorCatalogue(const game::ResLoader& loader);

    const game::ResLoader& Loader() const { return m_loader; }
    // "normal" items (or an empty type), once each, in catalogue order.
    const std::vector<std::string>& Ordinary() const { return m_ordinary; }
    bool IsOrdinary(const std::string& id) const;
    // The ids of a tag pool in catalogue order; empty for a pool that does not exist.
    std::vector<std::string> Pool(const std::string& name) const;
    // The special items the generator places that the catalogue lacks.
    std::vector<std::string> Missing() const;

  private:
    const game::ResLoader& m_loader;
    std::vector<std::string> m_ordinary;
};

} // namespace levelgen
