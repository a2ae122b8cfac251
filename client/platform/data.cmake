# Client dataset, data source, data-bound grid views and their spreadsheet export.
korvel_library(korvel_platform_data
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/displayformat.h ${CMAKE_CURRENT_LIST_DIR}/displayformat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clientdataset.h ${CMAKE_CURRENT_LIST_DIR}/clientdataset_p.h
    ${CMAKE_CURRENT_LIST_DIR}/clientdataset.cpp ${CMAKE_CURRENT_LIST_DIR}/clientdatasetvalues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clientdatasetfields.cpp ${CMAKE_CURRENT_LIST_DIR}/fielddisplay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datasource.h ${CMAKE_CURRENT_LIST_DIR}/datasource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gridview.h ${CMAKE_CURRENT_LIST_DIR}/gridview_p.h ${CMAKE_CURRENT_LIST_DIR}/gridview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gridcolumn.cpp ${CMAKE_CURRENT_LIST_DIR}/gridinternal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gridmodel.h ${CMAKE_CURRENT_LIST_DIR}/gridmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/griddelegate.h ${CMAKE_CURRENT_LIST_DIR}/griddelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gridheader.h ${CMAKE_CURRENT_LIST_DIR}/gridheader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gridfooter.h ${CMAKE_CURRENT_LIST_DIR}/gridfooter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gridfit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gridexporter.h ${CMAKE_CURRENT_LIST_DIR}/gridexporter.cpp
  LIBS korvel_platform_base korvel_wire Qt6::Widgets PRIVATE PkgConfig::XLSXWRITER)
