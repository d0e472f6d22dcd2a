#pragma once

#include <QVector>

/// The list a filter row's lookup checks its code against.
enum class FilterCatalog {
    Groups,            ///< the asset groups of the report's class: the frame's or the form's own list
    ManagingUnits,     ///< the departments (DMPB) of the working unit
    Forces,            ///< the forces (DMLL), one list for every unit
    UsingUnits,        ///< the using units (DMDVTS)
    TrackedObjects1,   ///< DMDT1
    TrackedObjects2,   ///< DMDT2
    SubordinateUnits,  ///< the units below the logged-on one
    ToolGroups,        ///< the tool groups of the tool reports
    Tools,             ///< the tools of the tool reports
};

/// One dimension a report's filter offers, as data: the lookup that picks its code (its
/// object name), the list it reads, the lookup's caption, the parameter the code sets and
/// the prefix of its description line. The rows of a frame or a form are built from these
/// alone (`filterRow` in reports/FilterFrame.h); a run reads a row as a `FilterEntry` of its
/// parameter and prefix.
struct FilterDimension {
    const char* lookup;
    FilterCatalog catalog;
    const char* caption;  ///< UTF-8
    const char* param;
    const char* prefix;   ///< UTF-8

    /// The same dimension with another description prefix (a form whose group line reads
    /// "Loại tài sản: ", a consolidated form's "Đơn vị: ").
    FilterDimension describedAs(const char* otherPrefix) const
    {
        FilterDimension d = *this;
        d.prefix = otherPrefix;
        return d;
    }
};

namespace FilterDimensions {

inline constexpr FilterDimension Group{"LuLTS", FilterCatalog::Groups, "Chọn nhóm tài sản", "PMA_LTS", "Nhóm tài sản: "};
inline constexpr FilterDimension ManagingUnit{"LuPB", FilterCatalog::ManagingUnits, "Chọn đơn vị quản lý", "PMA_PB",
                                              "Đơn vị quản lý: "};
inline constexpr FilterDimension Force{"luLL", FilterCatalog::Forces, "Chọn lực lượng", "PMA_LL", "Lực lượng: "};
inline constexpr FilterDimension UsingUnit{"luDVTS", FilterCatalog::UsingUnits, "Chọn đối tượng sử dụng", "PMA_DVSD",
                                           "Đối tượng sử dụng: "};
inline constexpr FilterDimension TrackedObject1{"luDT1", FilterCatalog::TrackedObjects1, "Chọn đối tượng theo dõi 1",
                                                "PMA_DT1", "Đối tượng theo dõi 1: "};
inline constexpr FilterDimension TrackedObject2{"luDT2", FilterCatalog::TrackedObjects2, "Chọn đối tượng theo dõi 2",
                                                "PMA_DT2", "Đối tượng theo dõi 2: "};
inline constexpr FilterDimension SubordinateUnit{"LuDvcd", FilterCatalog::SubordinateUnits, "Chọn đơn vị cấp dưới",
                                                 "PMA_DVCD", "Đơn vị cấp dưới: "};
inline constexpr FilterDimension ToolGroup{"luNCCDC", FilterCatalog::ToolGroups, "Chọn nhóm CCDC", "PMA_NHOM",
                                           "Nhóm CCDC: "};
inline constexpr FilterDimension Tool{"luCCDC", FilterCatalog::Tools, "Chọn CCDC", "PMA_CCDC", "Mã CCDC: "};

/// Every dimension, the asset filters in the order the single-unit frame shows them, then
/// the subordinate unit and the tool reports' two.
const QVector<FilterDimension>& all();

}  // namespace FilterDimensions
