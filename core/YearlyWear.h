#pragma once

class TTSDMDF;

/// The yearly wear of the current unit's assets for the working year, computed and removed
/// by the database's procedures through the query service ("@TINHHAOMON", "@XOAHAOMON").
/// Both wait for the reply on the calling thread and refresh nothing.
class YearlyWear {
public:
    /// Computes the wear of the year ending on 31 December of `M_Nam`; shows "Đã tính hao mòn
    /// xong!", or "Lỗi:" and the error's text. Never throws.
    static void Compute(TTSDMDF& dm);
    /// Removes the unit's wear of year `M_Nam`; shows "Đã thực hiện xong!". An error reaches
    /// the caller (the application's handler shows it).
    static void Remove(TTSDMDF& dm);
};
