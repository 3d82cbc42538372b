# The source lists of the libraries, shared by the main build and the fuzz
# build; paths are relative to the source tree's root.
set(KADRELO_ROOT_DIR ${CMAKE_CURRENT_LIST_DIR}/..)

# The engine: the core, the rules, the evaluation and the search.
set(KADRELO_ENGINE_SOURCES
  ${KADRELO_ROOT_DIR}/src/search/alpha_beta.cpp
  ${KADRELO_ROOT_DIR}/src/search/early_decisions.cpp
  ${KADRELO_ROOT_DIR}/src/search/first_move_helpers.cpp
  ${KADRELO_ROOT_DIR}/src/search/memo.cpp
  ${KADRELO_ROOT_DIR}/src/search/node_keys.cpp
  ${KADRELO_ROOT_DIR}/src/search/proof_number_search.cpp
  ${KADRELO_ROOT_DIR}/src/search/proof_table.cpp
  ${KADRELO_ROOT_DIR}/src/search/root_child.cpp
  ${KADRELO_ROOT_DIR}/src/search/root_search.cpp
  ${KADRELO_ROOT_DIR}/src/search/side_regions.cpp
  ${KADRELO_ROOT_DIR}/src/search/threshold_search.cpp
)

# kadrelo's program: the command, the loader, the console and what it prints.
set(KADRELO_APP_SOURCES
  ${KADRELO_ROOT_DIR}/src/app/board_print.cpp
  ${KADRELO_ROOT_DIR}/src/app/command.cpp
  ${KADRELO_ROOT_DIR}/src/app/console.cpp
  ${KADRELO_ROOT_DIR}/src/app/loader.cpp
  ${KADRELO_ROOT_DIR}/src/app/report.cpp
  ${KADRELO_ROOT_DIR}/src/app/settings.cpp
)

# kadrelo-sgf: the SGF reader, the conversion to a problem and the writers of
# a solution need only the standard library.
set(KADRELO_SGF_SOURCES
  ${KADRELO_ROOT_DIR}/src/sgf/book_claims.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/check_judge.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/check_record.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/check_report.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/convert.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/game_record.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/output_file.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/placement.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/region.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/setup.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/sgf_reader.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/source_board.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/solution_writer.cpp
)

# kadrelo-sgf's command and its calls of the engine (with kadrelo's loader and words).
set(KADRELO_SGF_SOLVE_SOURCES
  ${KADRELO_ROOT_DIR}/src/sgf/analysis.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/check.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/check_engine.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/check_lines.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/check_sources.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/command.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/engine_bridge.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/framing.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/import.cpp
  ${KADRELO_ROOT_DIR}/src/sgf/search_steps.cpp
)

# kadrelo-gtp: the protocol, the board and the problem on it, on kadrelo-sgf.
set(KADRELO_GTP_SOURCES
  ${KADRELO_ROOT_DIR}/src/gtp/board_problem.cpp
  ${KADRELO_ROOT_DIR}/src/gtp/command_reader.cpp
  ${KADRELO_ROOT_DIR}/src/gtp/display.cpp
  ${KADRELO_ROOT_DIR}/src/gtp/engine.cpp
  ${KADRELO_ROOT_DIR}/src/gtp/engine_analysis.cpp
  ${KADRELO_ROOT_DIR}/src/gtp/engine_problem.cpp
  ${KADRELO_ROOT_DIR}/src/gtp/go_board.cpp
  ${KADRELO_ROOT_DIR}/src/gtp/session.cpp
)
