/*
 * Finds a hull's farthest point in a direction from copies of its scaled points, kept as separate
 * x, y and z arrays. With SSE2 it compares four points per step, otherwise one. Pack() fills the
 * arrays from the base class's points and scaling, so it must run after points are added and
 * before the first query; setLocalScaling repeats it by itself.
 */
#include "engine/physics/PackedHullShape.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

PackedHullShape::PackedHullShape() {
    m_shapeType = kShapeType;
}

void PackedHullShape::Pack() {
    const int count = getNumPoints();
    // Rounds up to a multiple of four: 5 points take 8 slots, 8 points stay at 8.
    const size_t padded = (static_cast<size_t>(count) + 3) / 4 * 4;
    m_x.assign(padded, 0);
    m_y.assign(padded, 0);
    m_z.assign(padded, 0);
    for (size_t i = 0; i < padded && count > 0; ++i) {
        // Padding repeats point 0, which can only tie with the real one. Zeros left there would
        // act as an extra point at the origin.
        const btVector3 p = getScaledPoint(i < static_cast<size_t>(count) ? static_cast<int>(i) : 0);
        m_x[i] = p.x();
        m_y[i] = p.y();
        m_z[i] = p.z();
    }
    // This comes last because Bullet works out the box through the support search, which reads the
    // arrays just filled.
    recalcLocalAabb();
}

btVector3 PackedHullShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
    const size_t count = m_x.size();
    if (count == 0)
        return btVector3(0, 0, 0);
    size_t best = 0;
#if defined(__SSE2__)
    const __m128 dx = _mm_set1_ps(direction.x());
    const __m128 dy = _mm_set1_ps(direction.y());
    const __m128 dz = _mm_set1_ps(direction.z());
    __m128 bestDot = _mm_set1_ps(-FLT_MAX);
    __m128i bestIndex = _mm_setzero_si128();
    __m128i index = _mm_set_epi32(3, 2, 1, 0);
    const __m128i four = _mm_set1_epi32(4);
    for (size_t i = 0; i < count; i += 4) {
        const __m128 dot = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(dx, _mm_loadu_ps(&m_x[i])), _mm_mul_ps(dy, _mm_loadu_ps(&m_y[i]))),
            _mm_mul_ps(dz, _mm_loadu_ps(&m_z[i])));
        const __m128 better = _mm_cmpgt_ps(dot, bestDot);
        const __m128i mask = _mm_castps_si128(better);
        // Each lane takes the new index where its dot is larger and keeps the old one elsewhere,
        // so on a tie the earlier block stays.
        bestIndex = _mm_or_si128(_mm_and_si128(mask, index), _mm_andnot_si128(mask, bestIndex));
        bestDot = _mm_max_ps(dot, bestDot);
        index = _mm_add_epi32(index, four);
    }
    // The largest dot in every lane, then the first lane holding it; equal dots in several lanes
    // go to the lowest point index, as a plain search would choose.
    __m128 top = _mm_max_ps(bestDot, _mm_shuffle_ps(bestDot, bestDot, _MM_SHUFFLE(2, 3, 0, 1)));
    // Swapping neighbours, then halves, spreads the maximum to every lane: 1, 5, 3, 2 becomes 5,
    // 5, 3, 3 and then all 5.
    top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128i holds = _mm_castps_si128(_mm_cmpeq_ps(bestDot, top));
    // Lanes below the maximum get INT32_MAX, so the minimum taken below passes over them.
    const __m128i candidates =
        _mm_or_si128(_mm_and_si128(holds, bestIndex), _mm_andnot_si128(holds, _mm_set1_epi32(INT32_MAX)));
    alignas(16) int indices[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), candidates);
    best = static_cast<size_t>(std::min(std::min(indices[0], indices[1]), std::min(indices[2], indices[3])));
#else
    float top = -FLT_MAX;
    for (size_t i = 0; i < count; ++i) {
        const float dot = direction.x() * m_x[i] + direction.y() * m_y[i] + direction.z() * m_z[i];
        if (dot > top) {
            top = dot;
            best = i;
        }
    }
#endif
    return btVector3(m_x[best], m_y[best], m_z[best]);
}

void PackedHullShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                                        btVector3* out, int count) const {
    for (int i = 0; i < count; ++i)
        out[i] = localGetSupportingVertexWithoutMargin(directions[i]);
}

void PackedHullShape::setLocalScaling(const btVector3& scaling) {
    // The base call has to come first, since Pack() reads points through the scaling it sets.
    btConvexHullShape::setLocalScaling(scaling);
    Pack();
}

} // namespace engine
