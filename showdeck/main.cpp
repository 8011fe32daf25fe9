/*
 * Hands the command line to showdeckMain and returns its result as exit code.
 */
#include "app.h"

int main(int argc, char **argv)
{
    return showdeckMain(argc, argv);
}
