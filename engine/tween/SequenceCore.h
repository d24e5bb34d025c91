#pragma once

#include "engine/tween/TweenCore.h"

#include <memory>
#include <vector>

namespace engine {

// A timeline of tweens and callbacks. Its parts start when the timeline reaches them (and only then
// read their start values), so an appended move starts where the previous one ended.
class SequenceCore final : public TweenCore {
  public:
    SequenceCore();
    ~SequenceCore() override;

    // Each returns false (and logs) when the sequence has already started or the part is unusable.
    bool Append(const std::shared_ptr<TweenCore>& tween);
    // At the same time as the previously appended, joined or inserted part.
    bool Join(const std::shared_ptr<TweenCore>& tween);
    bool Insert(double time, const std::shared_ptr<TweenCore>& tween);
    // At the start, pushing everything else back by its length.
    bool Prepend(const std::shared_ptr<TweenCore>& tween);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);
    bool AppendCallback(Callback callback);
    bool InsertCallback(double time, Callback callback);
    bool PrependCallback(Callback callback);

    void ReleaseCallbacks() override;

  protected:
    void Traverse(double from, double to, bool fire) override;
    void BeginLoop() override;
    void RewindContent(double from) override;

  private:
    struct Part {
        double start = 0;
        double length = 0;
        std::shared_ptr<TweenCore> tween; // or else a callback
        Callback callback;
        bool fired = false;
    };

    bool Editable(const char* operation) const;
    bool Place(double time, const std::shared_ptr<TweenCore>& tween);
    void Add(Part part);
    void Shift(double seconds);
    void RewindParts();

    std::vector<Part> m_parts; // by start time, ties in the order added
    double m_lastPlaced = 0;
};

} // namespace engine
