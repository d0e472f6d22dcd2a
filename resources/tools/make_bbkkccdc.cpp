// Writes the tool inventory sheet template (templates/BBKKCCDC.XLS, an XLSX workbook) that the
// stock summary's inventory variant fills. Rebuild and rerun after changing a cell:
//   g++ -std=c++20 make_bbkkccdc.cpp $(pkg-config --cflags --libs xlsxwriter) -o /tmp/make_bbkkccdc
//   /tmp/make_bbkkccdc <resources folder>/templates/BBKKCCDC.XLS
//
// Bands for the filler: "__qtmp_ts__" A13:K13 is repeated once per tool; its formulas (the
// position in B, the differences in J and K) follow each copy, and the sums of row 15 run
// over rows 13 to 14 so that they widen with the copies and end on the last tool once the
// marker row 14 is gone. "__dbf2__" B1:K23 takes the header row.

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
    lxw_worksheet* ws = workbook_add_worksheet(wb, "BBKKCCDC");

    auto font = [wb](bool bold, double size) {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, "Times New Roman");
        format_set_font_size(f, size);
        if (bold)
            format_set_bold(f);
        return f;
    };
    lxw_format* title = font(true, 14);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* subtitle = font(true, 12);
    format_set_align(subtitle, LXW_ALIGN_CENTER);
    lxw_format* text = font(false, 11);
    lxw_format* head = font(true, 10);
    format_set_align(head, LXW_ALIGN_CENTER);
    format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(head);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format* cell = font(false, 10);
    format_set_border(cell, LXW_BORDER_THIN);
    format_set_text_wrap(cell);
    lxw_format* position = font(false, 10);
    format_set_border(position, LXW_BORDER_THIN);
    format_set_align(position, LXW_ALIGN_CENTER);
    // Quantities with two decimals, amounts whole; zeros blank.
    lxw_format* quantity = font(false, 10);
    format_set_border(quantity, LXW_BORDER_THIN);
    format_set_num_format(quantity, "#,##0.00;-#,##0.00;;@");
    lxw_format* amount = font(false, 10);
    format_set_border(amount, LXW_BORDER_THIN);
    format_set_num_format(amount, "#,##0;-#,##0;;@");
    lxw_format* totalLabel = font(true, 10);
    format_set_border(totalLabel, LXW_BORDER_THIN);
    format_set_align(totalLabel, LXW_ALIGN_CENTER);
    lxw_format* total = font(true, 10);
    format_set_border(total, LXW_BORDER_THIN);
    format_set_num_format(total, "#,##0;-#,##0;;@");
    lxw_format* sign = font(true, 11);
    format_set_align(sign, LXW_ALIGN_CENTER);

    const double widths[] = {2, 5, 32, 13, 7, 10, 14, 10, 14, 10, 14};
    for (int c = 0; c < 11; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

    worksheet_merge_range(ws, 0, 1, 0, 10, "BIÊN BẢN KIỂM KÊ CÔNG CỤ, DỤNG CỤ", title);
    worksheet_merge_range(ws, 1, 1, 1, 10, "##dbf2##TEN_PB", subtitle);
    worksheet_merge_range(ws, 2, 2, 2, 3, "Thời điểm kiểm kê:", text);
    worksheet_merge_range(ws, 3, 2, 3, 3, "Ban kiểm kê: ", text);
    for (int r = 4; r <= 6; ++r) {
        worksheet_write_string(ws, lxw_row_t(r), 2, "- Ông/bà:", text);
        worksheet_write_string(ws, lxw_row_t(r), 4, "Chức vụ:", text);
        worksheet_write_string(ws, lxw_row_t(r), 7, "Đại diện:", text);
    }
    worksheet_merge_range(ws, 7, 2, 7, 6, "Đã kiểm kê TSCĐ, kết quả như sau:", text);

    // Heading, rows 10 to 12.
    worksheet_merge_range(ws, 9, 1, 11, 1, "TT", head);
    worksheet_merge_range(ws, 9, 2, 11, 2, "Tên công cụ, dụng cụ", head);
    worksheet_merge_range(ws, 9, 3, 11, 3, "Mã công cụ, dụng cụ", head);
    worksheet_merge_range(ws, 9, 4, 11, 4, "Đvt", head);
    worksheet_merge_range(ws, 9, 5, 9, 6, "Theo sổ sách", head);
    worksheet_merge_range(ws, 9, 7, 9, 8, "Theo thực tế kiểm kê", head);
    worksheet_merge_range(ws, 9, 9, 9, 10, "Chênh lệch", head);
    const char* below[] = {"Số  lượng", "Số tiền", "Số lượng", "Số tiền", "Số lượng", "Số tiền"};
    for (int i = 0; i < 6; ++i)
        worksheet_merge_range(ws, 10, lxw_col_t(5 + i), 11, lxw_col_t(5 + i), below[i], head);

    // Row 13: the band, one copy per tool. The counted stock starts equal to the book stock.
    worksheet_write_formula(ws, 12, 1, "=ROW()-12", position);
    worksheet_write_string(ws, 12, 2, "##qtmp_ts##TEN_CCDC", cell);
    worksheet_write_string(ws, 12, 3, "##qtmp_ts##ma_ccdc", cell);
    worksheet_write_string(ws, 12, 4, "##qtmp_ts##dvt", cell);
    worksheet_write_string(ws, 12, 5, "##qtmp_ts##DU_NO2_L", quantity);
    worksheet_write_string(ws, 12, 6, "##qtmp_ts##DU_NO2", amount);
    worksheet_write_string(ws, 12, 7, "##qtmp_ts##Du_No2_l", quantity);
    worksheet_write_string(ws, 12, 8, "##qtmp_ts##Du_No2", amount);
    worksheet_write_formula(ws, 12, 9, "=F13-H13", quantity);
    worksheet_write_formula(ws, 12, 10, "=G13-I13", amount);
    worksheet_write_string(ws, 13, 0, "...delete row...", nullptr);

    // Row 15: the totals.
    worksheet_write_string(ws, 14, 1, "", totalLabel);
    worksheet_write_string(ws, 14, 2, "Cộng", totalLabel);
    for (int c = 3; c <= 10; ++c)
        worksheet_write_blank(ws, 14, lxw_col_t(c), total);
    for (const char* column : {"G", "I", "J", "K"}) {
        const std::string f = std::string("=SUM(") + column + "13:" + column + "14)";
        worksheet_write_formula(ws, 14, lxw_col_t(column[0] - 'A'), f.c_str(), total);
    }

    worksheet_write_string(ws, 16, 2, "##dbf2##NLB", sign);
    worksheet_merge_range(ws, 16, 3, 16, 5, "##dbf2##KTT", sign);
    worksheet_merge_range(ws, 16, 7, 16, 10, "##dbf2##TTDV", sign);
    worksheet_write_string(ws, 21, 2, "##dbf2##Ten_NLB", sign);
    worksheet_merge_range(ws, 21, 3, 21, 5, "##dbf2##Ten_KTT", sign);
    worksheet_merge_range(ws, 21, 7, 21, 10, "##dbf2##Ten_TTDV", sign);

    workbook_define_name(wb, "__qtmp_ts__", "=BBKKCCDC!$A$13:$K$13");
    workbook_define_name(wb, "__dbf2__", "=BBKKCCDC!$B$1:$K$23");
    workbook_define_name(wb, "__MAIN__", "=BBKKCCDC!$A$1:$K$24");
    worksheet_print_area(ws, 0, 1, 21, 10);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    worksheet_set_margins(ws, 0.4, 0.4, 0.6, 0.6);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_footer(ws, "&CTrang &P / &N");
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
