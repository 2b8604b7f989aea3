# The books' one owner: no source under src/ or tools/ but those of
# src/books/ writes the book tables (Diario, LibroIva, PagosIva,
# Cartera, Amortizaciones and its line pointers), so their rules (balance,
# numbering, the pointers to moved lines) are kept in one place. A fast
# first line read from the text at configure time, as the widget guard is;
# the test programs find the writers a text cannot show (a statement built
# from a variable) as statements run, where only the owner's scope
# (OwnerScope) lets a statement write them: no other source opens one.
# Also a script:
#   cmake -DLODRIX_BOOKS_ROOT=<checkout> -P cmake/bookwriters.cmake
# fails when a writer stands outside that folder.
cmake_policy(VERSION 3.25)

# Sources that may write the book tables besides the books folder, relative
# to the checkout. The company file's build and rebuild copy whole tables.
set(LODRIX_BOOK_TABLE_BUILDERS src/core/crearficheros.cpp)
# Where the owner's scope is defined.
set(LODRIX_OWNER_SCOPE_SOURCES src/platform/ownedtables.h src/platform/sqlitedatasource.cpp)

# Whether the text writes a book table: INSERT [OR ...] INTO, REPLACE INTO,
# UPDATE or DELETE FROM one, in any case, the name bare or quoted ("", '',
# ``, []) and maybe with its schema, the statement split or not across C++
# string pieces and lines. Whole-line comments are not read.
function(lodrix_writes_book_tables text out)
  string(TOLOWER "${text}" text)
  # Comment lines: "//..." and the body lines of "/* ... */" blocks.
  string(REGEX REPLACE "(^|\n)[ \t]*(//|/\\*|\\*)[^\n]*" "\\1" text "${text}")
  set(gap "[ \t\r\n\"'`[\\]*")
  set(verb "(insert${gap}(or${gap}[a-z]+${gap})?into|replace${gap}into|update|delete${gap}from)")
  set(schema "([a-z_][a-z0-9_]*[]\"'`\\]?\\.[\"'`[\\]?)?")
  set(table "(diario|libroiva|pagosiva|cartera|amortizaciones)")
  if(text MATCHES "(^|[^a-z0-9_])${verb}[ \t\r\n\"'`[\\]+${schema}${table}([^a-z0-9_]|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Fails the configuration for a writer outside the books folder and the
# builders above.
function(lodrix_check_book_writers root)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/src/*.cpp ${root}/src/*.h ${root}/tools/*.cpp ${root}/tools/*.h)
  list(SORT sources)
  set(strays)
  foreach(source ${sources})
    if(source MATCHES "^src/books/")
      continue()
    endif()
    if(source IN_LIST LODRIX_BOOK_TABLE_BUILDERS)
      continue()
    endif()
    file(READ ${root}/${source} text)
    lodrix_writes_book_tables("${text}" writes)
    if(NOT writes AND NOT source IN_LIST LODRIX_OWNER_SCOPE_SOURCES AND text MATCHES "OwnerScope")
      set(writes TRUE)
    endif()
    if(writes)
      list(APPEND strays ${source})
    endif()
  endforeach()
  if(strays)
    list(JOIN strays "\n  " strays)
    message(FATAL_ERROR "These sources write the book tables (Diario, LibroIva, PagosIva, Cartera, Amortizaciones) "
                        "or open the books' owner scope outside src/books/; write them through Books "
                        "instead:\n  ${strays}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT LODRIX_BOOKS_ROOT)
    message(FATAL_ERROR "Usage: cmake -DLODRIX_BOOKS_ROOT=<checkout> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  lodrix_check_book_writers(${LODRIX_BOOKS_ROOT})
endif()
