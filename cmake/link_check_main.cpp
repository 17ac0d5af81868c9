// The program of a link check: it runs nothing; linking it with every object of one library
// and only the libraries that one may use is the check.
int main() {
    return 0;
}
