# SQLite with page encryption, from the amalgamation that scripts/setup fetches.
set(SQLITE3MC_DIR ${PROJECT_SOURCE_DIR}/third_party/sqlite3mc)
if(NOT EXISTS ${SQLITE3MC_DIR}/sqlite3.c)
  message(FATAL_ERROR "${SQLITE3MC_DIR}/sqlite3.c is missing: run scripts/setup")
endif()

add_library(sqlite3mc STATIC ${SQLITE3MC_DIR}/sqlite3.c)
target_include_directories(sqlite3mc SYSTEM PUBLIC ${SQLITE3MC_DIR})
target_compile_definitions(sqlite3mc PRIVATE
  SQLITE_DQS=0
  SQLITE_THREADSAFE=1
  SQLITE_DEFAULT_AUTOVACUUM=0
  SQLITE_DEFAULT_RECURSIVE_TRIGGERS=0
  SQLITE_ENABLE_COLUMN_METADATA
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_OMIT_DEPRECATED
  SQLITE_OMIT_SHARED_CACHE
  SQLITE_USE_URI=0
  SQLITE_USER_AUTHENTICATION=0
  # A statement's undo data stays in memory, as under temp_store=MEMORY: once
  # it spilled to a temporary file, every later statement of a long write
  # transaction (an import) wrote its undo data there too. Not a byte limit:
  # SQLite takes the limit as the size of each in-memory chunk, so every
  # statement would allocate (and map) one chunk of that size.
  SQLITE_STMTJRNL_SPILL=-1
  # The background check reads pages one at a time, deciphered, through
  # the connection that holds the key.
  SQLITE_ENABLE_DBPAGE_VTAB)
target_compile_options(sqlite3mc PRIVATE -w)
set_target_properties(sqlite3mc PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(sqlite3mc PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
