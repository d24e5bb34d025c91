#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

// Figures the benchmarks of one run leave behind, printed after the run as a short table of
// ratios to the bare Bullet hull pile measured in the same run.
class BenchTable {
  public:
    static BenchTable& Instance();

    void Set(const std::string& key, double value) { m_values[key] = value; }
    // Negative when missing.
    double Get(const std::string& key) const;
    void Print() const;

  private:
    std::map<std::string, double> m_values;
};

// Median and 95th percentile of a sample (sorted in place).
double Percentile(std::vector<double>& sample, double fraction);

} // namespace bench
