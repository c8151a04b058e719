#pragma once
// The columns of the current layout that the 5.X layout lacks and that hold
// the same value in every row (sku_barcode, which follows the SKUs, is not
// among them), for package tests.
#include <map>
#include <string>

namespace jhc::test {

inline const std::map<std::string, std::string> kCurrentNeutralColumns = {{"buyareatype", "0"},
                                                                          {"global_stock_type", "-1"},
                                                                          {"global_stock_country", ""},
                                                                          {"sub_stock_type", "1"},
                                                                          {"sell_promise", ""},
                                                                          {"custom_design_flag", ""},
                                                                          {"barcode", ""},
                                                                          {"newprepay", ""},
                                                                          {"cpv_memo", ""},
                                                                          {"input_custom_cpv", ""},
                                                                          {"qualification", "%7B%7D"},
                                                                          {"add_qualification", "1"},
                                                                          {"o2o_bind_service", ""},
                                                                          {"tmall_extend", ""},
                                                                          {"product_combine", ""},
                                                                          {"tmall_item_prop_combine", ""},
                                                                          {"taoschema_extend", ""}};

}  // namespace jhc::test
