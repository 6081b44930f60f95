// TMapTools: rules that replace cell values, fill blocks and count values.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"

using gridclip_detail::TransformCells;

TMap* TMapTools::Threshold(const TMap* PtrMap, double DblThreshold) {
  return TransformCells(*PtrMap,
                        [DblThreshold](double DblV) { return DblV >= DblThreshold ? DblV : 0.0; })
      .release();
}

TMap* TMapTools::ThresholdReplace(const TMap* PtrMap, double DblThreshold, double DblReplacement) {
  return TransformCells(*PtrMap,
                        [DblThreshold, DblReplacement](double DblV) {
                          // The reverse rule: a value at or above the threshold is replaced. With
                          // threshold 10 and replacement -1, 12 gives -1 and 3 stays 3; NaN is
                          // kept.
                          return DblV >= DblThreshold ? DblReplacement : DblV;
                        })
      .release();
}

TMap* TMapTools::Mask(const TMap* PtrGridMap, const TMap* PtrValueMap, double DblMaskValue,
                      double DblReplacement) {
  if (PtrGridMap->MbrLngXDim != PtrValueMap->MbrLngXDim) {
    throw "X dimensions do not match in TMapTools::Mask";
  }
  if (PtrGridMap->MbrLngYDim != PtrValueMap->MbrLngYDim) {
    throw "Y dimensions do not match in TMapTools::Mask";
  }
  auto PtrResult = gridclip_detail::MapOnGridOf(*PtrGridMap);
  // The result's cells are the value map's cells, so it declares the value map's no-data marker,
  // not the grid map's.
  PtrResult->MbrDblNoDataValue = PtrValueMap->MbrDblNoDataValue;
  const auto SizeColumns = static_cast<std::size_t>(PtrValueMap->MbrLngXDim);
  for (long LngY = 0; LngY < PtrValueMap->MbrLngYDim; ++LngY) {
    const std::vector<double>& VecValues = PtrValueMap->GetFullRow(LngY);
    std::vector<double>& VecResult = PtrResult->MbrVecRows[static_cast<std::size_t>(LngY)];
    for (std::size_t SizeX = 0; SizeX < SizeColumns; ++SizeX) {
      const double DblW = VecValues[SizeX];
      // Exact comparison: a NaN mask value matches no cell, and a mask of 0.0 also matches -0.0.
      VecResult[SizeX] = DblW == DblMaskValue ? DblReplacement : DblW;
    }
  }
  return PtrResult.release();
}

TMap* TMapTools::ReplaceValue(const TMap* PtrMap, const std::map<double, double>& MapTable,
                              double DblDefault) {
  // A NaN key breaks the ordering a search relies on, so the usable entries are copied out
  // and searched on their own.
  std::vector<std::pair<double, double>> VecTable;
  VecTable.reserve(MapTable.size());
  for (const auto& Entry : MapTable) {
    if (!std::isnan(Entry.first)) VecTable.emplace_back(Entry.first, Entry.second);
  }
  // Once a NaN key is dropped, the map's remaining order is not to be relied on, so the entries
  // are sorted again before the binary search.
  std::sort(VecTable.begin(), VecTable.end(),
            [](const auto& Left, const auto& Right) { return Left.first < Right.first; });
  return TransformCells(*PtrMap,
                        [&VecTable, DblDefault](double DblV) {
                          const auto It = std::lower_bound(VecTable.begin(), VecTable.end(), DblV,
                                                           [](const auto& Entry, double DblKey) {
                                                             return Entry.first < DblKey;
                                                           });
                          // The first entry not below the cell must equal it; with the table {1:
                          // 10, 3: 30} and default 0, cell 3 gives 30 and cell 2 lands on key 3
                          // and gives 0. A NaN cell never equals a key, so it gets the default.
                          if (It != VecTable.end() && It->first == DblV) {
                            return It->second;
                          }
                          return DblDefault;
                        })
      .release();
}

void TMapTools::FillBlock(TMap* PtrMap, double DblValue, long LngNorth, long LngSouth, long LngWest,
                          long LngEast) {
  // Edges are inclusive cell indices, so a single row or column (equal edges) is allowed.
  if (LngNorth > LngSouth) {
    throw "Northern edge must be less than southern edge in TMapTools::FillBlock";
  }
  if (LngWest > LngEast) {
    throw "Western edge must be less than eastern edge in TMapTools::FillBlock";
  }
  if (LngNorth < 0 || LngNorth >= PtrMap->MbrLngYDim) {
    throw "Northern ordinate is out of range in TMapTools::FillBlock";
  }
  if (LngSouth < 0 || LngSouth >= PtrMap->MbrLngYDim) {
    throw "Southern ordinate is out of range in TMapTools::FillBlock";
  }
  // West needs no upper test: it is at most East, which is checked below the column count.
  if (LngWest < 0) throw "Western ordinate is out of range in TMapTools::FillBlock";
  if (LngEast >= PtrMap->MbrLngXDim) {
    throw "Eastern ordinate is out of range in TMapTools::FillBlock";
  }
  // Rows added short by `TMap::AddRow` bound the block too: nothing is written past a row.
  for (long LngY = LngNorth; LngY <= LngSouth; ++LngY) {
    // Every row is checked before any is written, so a throw leaves the map unchanged.
    if (static_cast<std::size_t>(LngY) >= PtrMap->MbrVecRows.size() ||
        PtrMap->MbrVecRows[static_cast<std::size_t>(LngY)].size() <=
            static_cast<std::size_t>(LngEast)) {
      throw "Eastern ordinate is out of range in TMapTools::FillBlock";
    }
  }
  for (long LngY = LngNorth; LngY <= LngSouth; ++LngY) {
    auto& VecRow = PtrMap->MbrVecRows[static_cast<std::size_t>(LngY)];
    // End is East + 1 because the east column is filled too; West 2 and East 4 write 3 cells.
    std::fill(VecRow.begin() + LngWest, VecRow.begin() + LngEast + 1, DblValue);
  }
}

std::map<double, long> TMapTools::CountValues(const TMap* PtrMap) {
  std::map<double, long> MapCounts;
  const auto SizeColumns = static_cast<std::size_t>(PtrMap->MbrLngXDim);
  for (long LngY = 0; LngY < PtrMap->MbrLngYDim; ++LngY) {
    const std::vector<double>& VecRow = PtrMap->GetFullRow(LngY);
    for (std::size_t SizeX = 0; SizeX < SizeColumns; ++SizeX) {
      // A NaN key would break the map's ordering, so NaN cells are not counted; 0.0 and -0.0 share
      // one key.
      if (!std::isnan(VecRow[SizeX])) ++MapCounts[VecRow[SizeX]];
    }
  }
  return MapCounts;
}

long TMapTools::CountValues(const TMap* PtrMap, double DblValue) {
  long LngCount = 0;
  const auto SizeColumns = static_cast<std::size_t>(PtrMap->MbrLngXDim);
  for (long LngY = 0; LngY < PtrMap->MbrLngYDim; ++LngY) {
    const std::vector<double>& VecRow = PtrMap->GetFullRow(LngY);
    for (std::size_t SizeX = 0; SizeX < SizeColumns; ++SizeX) {
      // A NaN value never equals a cell, so it always counts 0.
      if (VecRow[SizeX] == DblValue) ++LngCount;
    }
  }
  return LngCount;
}
