/*
 * Hands the command line to benchscopeMain and returns its result.
 */
#include "app.h"

int main(int argc, char **argv)
{
    return benchscopeMain(argc, argv);
}
