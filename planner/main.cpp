// MSPLAN: placeholder entry until the planner is built.
int main() {
    return 0;
}
