// Writes the fixed-asset inventory record template (templates/BBKK.XLS, an XLSX workbook) that
// the inventory record fills. Rebuild and rerun after changing a cell:
//   g++ -std=c++20 make_bbkk.cpp $(pkg-config --cflags --libs xlsxwriter) -o /tmp/make_bbkk
//   /tmp/make_bbkk <resources folder>/templates/BBKK.XLS
//
// Bands for the filler: "__qbd__" A13:O13 is repeated once per asset; its formulas (the
// position in B, the differences in M to O) follow each copy, and the sums of row 15 run over
// rows 13 to 14 so that they widen with the copies and end on the last asset once the marker
// row 14 is gone. "__dbf2__" B1:O25 takes the header row; "__MAIN__" A7:O26 is a plain name.
// The detail rows' font is DejaVu Sans, which the program carries (a spreadsheet program
// knows no font of the program's own name).

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.xlsx>\n", argv[0]);
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "GR661TC");

    auto font = [wb](const char* name, double size, bool bold) {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, name);
        format_set_font_size(f, size);
        if (bold)
            format_set_bold(f);
        return f;
    };
    const char* const times = "Times New Roman";
    const char* const detailFont = "DejaVu Sans";
    // Accounting layout without a currency symbol: thousands, no decimals, minus, zero blank.
    const char* const amountFormat = "_-* #,##0_-;-* #,##0_-;_-* \"\"_-;_-@_-";

    lxw_format* title = font(times, 14, true);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* unitLine = font(times, 12, true);
    format_set_align(unitLine, LXW_ALIGN_CENTER);
    lxw_format* text = font(times, 12, false);
    lxw_format* textCell = font(times, 12, false);
    format_set_num_format(textCell, "@");
    lxw_format* head = font(times, 12, true);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(head);
    format_set_border(head, LXW_BORDER_THIN);

    auto detail = [&](bool bold) {
        lxw_format* f = font(detailFont, 10, bold);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        return f;
    };
    lxw_format* position = detail(false);
    format_set_align(position, LXW_ALIGN_CENTER);
    lxw_format* cell = detail(false);
    format_set_text_wrap(cell);
    lxw_format* year = detail(false);
    format_set_align(year, LXW_ALIGN_CENTER);
    format_set_num_format(year, "0");
    lxw_format* amount = detail(false);
    format_set_num_format(amount, amountFormat);
    lxw_format* totalLabel = detail(true);
    format_set_align(totalLabel, LXW_ALIGN_CENTER);
    lxw_format* totalBlank = detail(false);
    lxw_format* total = detail(true);
    format_set_num_format(total, amountFormat);
    lxw_format* sign = font(times, 13, true);
    format_set_align(sign, LXW_ALIGN_CENTER);

    const double widths[] = {0.43, 3.71, 25.29, 13.29, 6.71, 15, 8.86, 12.86, 12.57, 8.86, 12.86, 12.57, 8.86, 12.86, 12.57};
    for (int c = 0; c < 15; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

    // Rows 1 to 8: the heading and the committee.
    worksheet_merge_range(ws, 0, 1, 0, 14, "BIÊN BẢN KIỂM KÊ TÀI SẢN CỐ ĐỊNH", title);
    worksheet_merge_range(ws, 1, 1, 1, 14, "##dbf2##TEN_PB", unitLine);
    worksheet_merge_range(ws, 2, 2, 2, 3, "Thời điểm kiểm kê:", text);
    worksheet_merge_range(ws, 3, 2, 3, 3, "Ban kiểm kê: ", text);
    for (int r = 4; r <= 6; ++r) {
        worksheet_write_string(ws, lxw_row_t(r), 2, "- Ông/bà:", textCell);
        worksheet_write_string(ws, lxw_row_t(r), 6, "Chức vụ:", text);
        worksheet_write_string(ws, lxw_row_t(r), 10, "Đại diện:", text);
    }
    worksheet_merge_range(ws, 7, 2, 7, 7, "Đã kiểm kê TSCĐ, kết quả như sau:", text);

    // Rows 10 to 12: the column heading.
    const struct {
        int col;
        const char* caption;
    } tall[] = {{1, "TT"}, {2, "Tên tài sản cố định"}, {3, "Mã tài sản"}, {4, "Năm đưa vào sử dụng"}, {5, "Thông số kỹ thuật"}};
    for (const auto& t : tall)
        worksheet_merge_range(ws, 9, lxw_col_t(t.col), 11, lxw_col_t(t.col), t.caption, head);
    worksheet_merge_range(ws, 9, 6, 9, 8, "Theo sổ sách", head);
    worksheet_merge_range(ws, 9, 9, 9, 11, "Theo thực tế kiểm kê", head);
    worksheet_merge_range(ws, 9, 12, 9, 14, "Chênh lệch", head);
    const char* const figures[] = {"Số (khối lượng)", "Nguyên giá", "Giá trị còn lại"};
    for (int block = 0; block < 3; ++block)
        for (int i = 0; i < 3; ++i)
            worksheet_merge_range(ws, 10, lxw_col_t(6 + block * 3 + i), 11, lxw_col_t(6 + block * 3 + i), figures[i], head);

    // Row 13: the band, one copy per asset. The count starts equal to the books.
    worksheet_write_formula(ws, 12, 1, "=ROW()-12", position);
    worksheet_write_string(ws, 12, 2, "##qBD##TEN_TAI_SAN", cell);
    worksheet_write_string(ws, 12, 3, "##qBD##ma_tai_san", cell);
    worksheet_write_string(ws, 12, 4, "##qBD##NAM_SD", year);
    worksheet_write_string(ws, 12, 5, "##qBD##THONG_SO_KT2", cell);
    const char* const bookFields[] = {"##qBD##SO_KHOI_LUONG2", "##qBD##NGUYEN_GIA2", "##qBD##GIA_TRI_CON_LAI2"};
    for (int i = 0; i < 3; ++i) {
        worksheet_write_string(ws, 12, lxw_col_t(6 + i), bookFields[i], amount);
        worksheet_write_string(ws, 12, lxw_col_t(9 + i), bookFields[i], amount);
    }
    worksheet_write_formula(ws, 12, 12, "=G13-J13", amount);
    worksheet_write_formula(ws, 12, 13, "=H13-K13", amount);
    worksheet_write_formula(ws, 12, 14, "=I13-L13", amount);
    worksheet_write_string(ws, 13, 0, "...delete row...", nullptr);

    // Row 15: the totals; no total of the quantities (G, J).
    worksheet_write_blank(ws, 14, 1, totalBlank);
    worksheet_write_string(ws, 14, 2, "Cộng", totalLabel);
    for (int c = 3; c <= 6; ++c)
        worksheet_write_blank(ws, 14, lxw_col_t(c), totalBlank);
    worksheet_write_blank(ws, 14, 9, total);
    for (const char* column : {"H", "I", "K", "L", "M", "N", "O"}) {
        const std::string f = std::string("=SUM(") + column + "13:" + column + "14)";
        worksheet_write_formula(ws, 14, lxw_col_t(column[0] - 'A'), f.c_str(), total);
    }

    // Rows 19 and 24: the signatures.
    worksheet_merge_range(ws, 18, 2, 18, 4, "##dbf2##NLB", sign);
    worksheet_merge_range(ws, 18, 7, 18, 9, "##dbf2##KTT", sign);
    worksheet_merge_range(ws, 18, 12, 18, 14, "##dbf2##TTDV", sign);
    worksheet_merge_range(ws, 23, 2, 23, 4, "##dbf2##Ten_NLB", sign);
    worksheet_merge_range(ws, 23, 7, 23, 9, "##dbf2##Ten_KTT", sign);
    worksheet_merge_range(ws, 23, 12, 23, 14, "##dbf2##Ten_TTDV", sign);

    workbook_define_name(wb, "__dbf2__", "=GR661TC!$B$1:$O$25");
    workbook_define_name(wb, "__qbd__", "=GR661TC!$A$13:$O$13");
    workbook_define_name(wb, "__MAIN__", "=GR661TC!$A$7:$O$26");
    worksheet_print_area(ws, 0, 1, 23, 14);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    // One page wide, as many pages down as the assets take.
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_margins(ws, 0.19, 0.18, 0.23, 0.43);
    worksheet_set_footer(ws, "&CTrang &P / &N");
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
