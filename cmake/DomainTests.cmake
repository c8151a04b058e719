# One test program of a domain, registered with CTest under the domain's name:
# every test is called "<domain>.<Suite>.<Test>" and labelled with the domain.
#
#   jhc_domain_tests(DOMAIN net TARGET test_net SOURCES a_test.cpp ...
#                    [LIBS ...] [LABELS extra labels ...] [TIMEOUT seconds] [ENVIRONMENT "A=1;B=2"])
#
# LIBS default to the shared test support with GoogleTest's main().
function(jhc_domain_tests)
  cmake_parse_arguments(T "" "DOMAIN;TARGET;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_LIBS)
    set(T_LIBS jhc-test-support GTest::gtest_main)
  endif()
  add_executable(${T_TARGET} ${T_SOURCES})
  target_link_libraries(${T_TARGET} PRIVATE ${T_LIBS})
  jhc_gbk_literals(${T_TARGET})
  jhc_warnings(${T_TARGET})
  set(labels ${T_DOMAIN} ${T_LABELS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(T_ENVIRONMENT)
    gtest_discover_tests(${T_TARGET} TEST_PREFIX "${T_DOMAIN}." DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENVIRONMENT}")
  else()
    gtest_discover_tests(${T_TARGET} TEST_PREFIX "${T_DOMAIN}." DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()
