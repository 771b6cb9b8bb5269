# The data migration: the engine (no window) and its window.
pkg_check_modules(LIBMDB REQUIRED IMPORTED_TARGET libmdb)

add_library(scambo_migration STATIC
  migration.cpp migration.h
  migrationarchive.cpp migrationarchive.h
  jetfile.cpp
)
target_link_libraries(scambo_migration PUBLIC scambo_app ulvo_transmission ulvo_core lotrix platform ulvo_strings Qt6::Sql PRIVATE PkgConfig::LIBMDB)
ulvo_warnings(scambo_migration)

add_library(scambo_migration_ui STATIC frmtrasfdati.cpp frmtrasfdati.h)
target_link_libraries(scambo_migration_ui PUBLIC scambo_migration scambo_app_ui ulvo_widgets platform_widgets Qt6::Widgets)
ulvo_warnings(scambo_migration_ui)
